// search-items: the entry form's item search on the command line.

#include "app/tool/tool_commands.hpp"

#include "store/catalogue_search.hpp"
#include "store/database.hpp"
#include "store/entry_context.hpp"
#include "store/item_search.hpp"

#include <QString>

#include <iostream>

namespace tool {

int run_search_items(const Args& args) {
    args.check({"limit", "user"}, 2, 2);
    const QString typed = QString::fromStdString(args.words[1]).trimmed();
    if (typed.isEmpty()) {
        throw UsageError("search-items: nothing to search for");
    }
    const auto limit = static_cast<std::size_t>(args.number("limit", 50, 1));
    const database::Session session = open_program_folder(args);
    // The window lists the items its user saved lately first.
    std::vector<std::string> recent;
    if (const auto name = args.get("user")) {
        std::optional<std::int64_t> id;
        for (const database::UserRow& user : session.accounts().get_all_users()) {
            if (user.username == *name) {
                id = user.id;
            }
        }
        if (!id) {
            throw Failure("search-items: no account named '" + *name + "'");
        }
        recent = session.entry().get_recent_descriptions(std::to_string(*id), 30);
    }
    // The store's search index answers without reading the whole catalogue.
    for (const item_search::Item& item :
         session.catalogue().search_catalogue(typed, recent, limit)) {
        std::cout << item_search::path_text(item).toStdString() << '\n';
    }
    std::cout << std::flush;
    return 0;
}

}  // namespace tool
