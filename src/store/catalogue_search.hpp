#pragma once
// The catalogue's search index kept in the database: one row per item with
// its searched fields folded (text_match::fold) and its place in the list,
// replaced together with the catalogue. A search then reads only the items
// it lists, instead of sorting and folding the whole catalogue on every run
// (the tool's search-items). It finds exactly what item_search::Index finds,
// in the same order.

#include "store/item_search.hpp"

#include "store/sql_backend.hpp"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace database {

// The definition of the index table; create_tables creates it.
const char* catalogue_search_definition();

// Rebuilds the index from project_items on the caller's connection, inside
// the caller's transaction (the catalogue's replacement).
void refresh_catalogue_search(sql::Database& db);
// Whether it does not hold one row per item (a database from before the
// index, or a catalogue changed behind the program's back); start-up then
// rebuilds it.
bool catalogue_search_stale(sql::Database& db);

// The items whose description, sub-groups or contract number hold every
// typed word: first those among `recent` (descriptions, most recent first)
// in that order, then the others in the catalogue's order; at most `limit`.
// With nothing typed, the recent items alone.
std::vector<item_search::Item> search_catalogue(const QString& typed,
                                                const std::vector<std::string>& recent,
                                                std::size_t limit);

}  // namespace database
