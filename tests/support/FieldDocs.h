#pragma once
// Holds a field table to the document that describes it: each table's
// keys must stand in backquotes in the part its anchor opens, and an
// optional field's row there shows its default.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/FieldTable.h"

// The text of the file at `path` below the source tree ("" when missing).
std::string ReadSourceFile(const std::string& path);

// The part of `docs` that `anchor` opens: up to the end of the first table
// after it, or for a "## " heading up to the next one ("" when absent).
std::string DocPart(const std::string& docs, const std::string& anchor);

// Adds to `missing` each key of `table` and of the tables below it that its
// part of `docs` does not name, as a field path below `path`.
void Undocumented(const FieldTableBase& table, const std::string& path, const std::string& docs,
                  std::set<const FieldTableBase*>& seen, std::vector<std::string>& missing);

// The same from the top of `table`: every field path `docs` leaves out.
std::vector<std::string> Undocumented(const FieldTableBase& table, const std::string& docs);

// The default the table row of `part` naming `key` shows in its table's
// "default" column, backquotes dropped: "0.8" from "| `peak` | 0.8 | ... |";
// a row naming several keys ("`a`, `b`") gives each its share of the cell
// ("1, 2"), or all of them its one default ("0").
std::optional<std::string> DocumentedDefault(const std::string& part, const std::string& key);

// Each optional field of `table` and of the tables below it written with
// the default `docs` shows for it into `base` (a nested table's object
// stands at its key, a list's at its first element) and read by `read`,
// which gives the value read or nothing on an error: the fields whose
// documented default does not read into what `base` alone reads into.
template <class Read>
std::vector<std::string> MisstatedDefaults(const FieldTableBase& table, const std::string& docs,
                                           const nlohmann::json& base, Read read) {
    using Pointer = nlohmann::json::json_pointer;
    const auto expected = read(base);
    if (!expected) return {"the base document does not read"};
    std::vector<std::string> wrong;
    std::set<const FieldTableBase*> seen;
    auto walk = [&](auto& self, const FieldTableBase& t, const Pointer& at) -> void {
        if (!seen.insert(&t).second) return;
        const std::string part = DocPart(docs, t.docAnchor());
        for (const FieldInfo& f : t.Info()) {
            Pointer field = *f.key ? at / f.key : at;
            if (f.nested) {
                if (base.contains(field) && base[field].is_array()) field /= 0;
                if (base.contains(field)) self(self, *f.nested, field);
                continue;
            }
            if (f.required) continue;
            const std::optional<std::string> shown = DocumentedDefault(part, f.key);
            if (!shown) {
                wrong.push_back(field.to_string() + ": no default shown");
                continue;
            }
            nlohmann::json doc = base;
            doc[field] = nlohmann::json::accept(*shown) ? nlohmann::json::parse(*shown)
                                                        : nlohmann::json(*shown);
            if (read(doc) != expected) wrong.push_back(field.to_string() + ": " + *shown);
        }
    };
    walk(walk, table, Pointer());
    return wrong;
}
