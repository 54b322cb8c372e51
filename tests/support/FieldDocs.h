#pragma once
// Holds a field table to the document that describes it: each table's
// keys must stand in backquotes in the part its anchor opens, and an
// optional field's row there shows its default.

#include <optional>
#include <set>
#include <string>
#include <vector>

class FieldTableBase;

// The text of the file at `path` below the source tree ("" when missing).
std::string ReadSourceFile(const std::string& path);

// The part of `docs` that `anchor` opens: up to the end of the first table
// after it, or for a "## " heading up to the next one ("" when absent).
std::string DocPart(const std::string& docs, const std::string& anchor);

// Adds to `missing` each key of `table` and of the tables below it that its
// part of `docs` does not name, as a field path below `path`.
void Undocumented(const FieldTableBase& table, const std::string& path, const std::string& docs,
                  std::set<const FieldTableBase*>& seen, std::vector<std::string>& missing);

// The default the table row of `part` naming `key` shows, backquotes
// dropped: "0.8" from "| `peak` | 0.8 | ... |"; a row naming several keys
// ("`a`, `b`") gives each its share of the default cell ("1, 2").
std::optional<std::string> DocumentedDefault(const std::string& part, const std::string& key);
