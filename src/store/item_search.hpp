#pragma once
// Finding a catalogue item by typing: the entry form's search field and the
// tool's search-items command share this index, so both list the same items
// in the same order.

#include "store/text_match.hpp"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace item_search {

// One catalogue item as the search shows it.
struct Item {
    std::string main;
    std::string submain1;
    std::string submain2;
    std::string description1;
    std::string unit;
    std::string contract_no;
};

// The searched fields of an item (description, sub-groups, contract number),
// folded, with a separator that no typed word crosses.
QString folded_fields(const Item& item);

// "main › sub-group 1 › sub-group 2 › description (unit)"; the unit part is
// left out when the item has none.
QString path_text(const Item& item);

class Index {
public:
    // `items` in the order the search lists them after the recent ones.
    explicit Index(std::vector<Item> items = {});

    std::size_t size() const { return items_.size(); }
    const Item& item(std::size_t i) const { return items_[i]; }

    // The positions of the items whose description, sub-groups or contract
    // number hold every typed word: first those among `recent` (descriptions,
    // most recent first) in that order, then the others in the index's order;
    // at most `limit`. With nothing typed, the recent items alone.
    std::vector<std::size_t> search(const QString& typed, const std::vector<std::string>& recent,
                                    std::size_t limit) const;

private:
    std::vector<Item> items_;
    std::vector<QString> folded_;  // the searched fields of each item, folded
};

}  // namespace item_search
