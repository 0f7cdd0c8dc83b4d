#pragma once
// The catalogue's search index kept in the database: one row per item with
// its searched fields folded (text_match::fold) and its place in the list,
// replaced together with the catalogue. A search then reads only the items
// it lists, instead of sorting and folding the whole catalogue on every run
// (the tool's search-items, through Catalogue::search_catalogue). It finds
// exactly what item_search::Index finds, in the same order.

#include "store/sql_backend.hpp"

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

}  // namespace database
