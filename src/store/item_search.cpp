// The catalogue search index.

#include "store/item_search.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace item_search {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Index::Index stores this result and search matches against it, so a field left out here cannot
// be found by typing. main and unit are left out although path_text shows them.
QString folded_fields(const Item& item) {
    // A unit separator between fields keeps a word from matching across two.
    return text_match::fold(q(item.description1) + QChar(0x1F) + q(item.submain1) + QChar(0x1F) +
                            q(item.submain2) + QChar(0x1F) + q(item.contract_no));
}

QString path_text(const Item& item) {
    QString text = q(item.main) + QStringLiteral(" › ") + q(item.submain1) + QStringLiteral(" › ") +
                   q(item.submain2) + QStringLiteral(" › ") + q(item.description1);
    if (!item.unit.empty()) {
        text += QStringLiteral(" (") + q(item.unit) + QLatin1Char(')');
    }
    return text;
}

// folded_ runs parallel to items_: folded_[i] belongs to items_[i], and search relies on that.
// Folding once here spares search from folding the catalogue again for each query.
Index::Index(std::vector<Item> items) : items_(std::move(items)) {
    folded_.reserve(items_.size());
    for (const Item& item : items_) {
        folded_.push_back(folded_fields(item));
    }
}

std::vector<std::size_t> Index::search(const QString& typed, const std::vector<std::string>& recent,
                                       std::size_t limit) const {
    const text_match::Query query(typed);
    std::unordered_map<std::string, std::size_t> rank;
    for (std::size_t i = 0; i < recent.size(); ++i) {
        // emplace keeps the first entry for a repeated description, so the most recent use sets
        // the rank: A, B, A gives A rank 0 and B rank 1.
        rank.emplace(recent[i], i);
    }
    constexpr std::size_t NOT_RECENT = std::numeric_limits<std::size_t>::max();
    std::vector<std::pair<std::size_t, std::size_t>> recent_hits;  // rank, position
    std::vector<std::size_t> hits;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto found = rank.find(items_[i].description1);
        const std::size_t r = found == rank.end() ? NOT_RECENT : found->second;
        // With nothing typed, an item is passed over unless it is recent; with something typed,
        // unless its folded fields match.
        if (query.empty() ? r == NOT_RECENT : !query.matches_folded(folded_[i])) {
            continue;
        }
        if (r != NOT_RECENT) {
            // Recent hits are gathered without regard to the limit, because a better rank may
            // still come later in the index. The others already arrive in their final order, so
            // they can stop at the limit.
            recent_hits.emplace_back(r, i);
        } else if (hits.size() < limit) {
            hits.push_back(i);
        }
    }
    // Pairs sort by rank first and then by position, so items that share a description keep the
    // index's order.
    std::sort(recent_hits.begin(), recent_hits.end());
    std::vector<std::size_t> result;
    result.reserve(std::min(limit, recent_hits.size() + hits.size()));
    for (const auto& hit : recent_hits) {
        if (result.size() == limit) {
            return result;
        }
        result.push_back(hit.second);
    }
    for (const std::size_t i : hits) {
        if (result.size() == limit) {
            break;
        }
        result.push_back(i);
    }
    return result;
}

}  // namespace item_search
