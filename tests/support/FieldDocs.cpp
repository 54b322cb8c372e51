/*
 * Checks field tables against a Markdown document by plain text search, with no Markdown parser.
 * DocPart cuts out the stretch that belongs to one table's anchor; the recursive Undocumented
 * looks there for each key in backquotes and follows nested tables, while DocumentedDefault reads
 * a row's default out of such a stretch. The helpers split rows into cells and cells into
 * comma-separated items.
 */
#include "support/FieldDocs.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/FieldTable.h"

namespace {

std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" `");
    const std::size_t b = s.find_last_not_of(" `");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The cells of one "| a | b | c |" line.
std::vector<std::string> Cells(const std::string& line) {
    // Dropping the leading bar makes cell 0 the first column; the closing bar adds no empty cell,
    // since getline finds nothing after it.
    std::vector<std::string> cells;
    std::stringstream in(line.substr(1));
    for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
    return cells;
}

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, ',');) out.push_back(Trim(part));
    return out;
}

}  // namespace

std::string ReadSourceFile(const std::string& path) {
    std::ifstream in(std::string(PAINTDUEL_SOURCE_DIR) + "/" + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string DocPart(const std::string& docs, const std::string& anchor) {
    const std::size_t at = docs.find(anchor);
    if (at == std::string::npos) return "";
    // With no later heading, find gives npos and the oversized count makes substr run to the end
    // of the text.
    if (anchor.rfind("## ", 0) == 0) return docs.substr(at, docs.find("\n## ", at + 1) - at);
    std::size_t line = docs.find("\n|", at);
    // Steps from newline to newline while the next line opens with a bar, so it stops at the
    // newline that ends the table's last row.
    while (line != std::string::npos && docs.compare(line, 2, "\n|") == 0)
        line = docs.find('\n', line + 1);
    return docs.substr(at, line == std::string::npos ? std::string::npos : line - at);
}

void Undocumented(const FieldTableBase& table, const std::string& path, const std::string& docs,
                  std::set<const FieldTableBase*>& seen, std::vector<std::string>& missing) {
    // Ends the recursion on tables that nest themselves; a table shared by several fields is
    // reported only under the path that reaches it first.
    if (!seen.insert(&table).second) return;
    const std::string part = DocPart(docs, table.docAnchor());
    if (part.empty())
        missing.push_back(path + " (no part opens with \"" + table.docAnchor() + "\")");
    // The backquotes keep a key from matching inside a longer one. A missing part is reported once
    // above, not key by key.
    for (const char* key : table.Keys())
        if (!part.empty() && part.find(std::string("`") + key + "`") == std::string::npos)
            missing.push_back(path + (path.empty() ? "" : ".") + key);
    for (const FieldInfo& f : table.Info())
        if (f.nested)
            Undocumented(*f.nested, *f.key ? path + (path.empty() ? "" : ".") + f.key : path, docs,
                         seen, missing);
}

std::vector<std::string> Undocumented(const FieldTableBase& table, const std::string& docs) {
    std::set<const FieldTableBase*> seen;
    std::vector<std::string> missing;
    Undocumented(table, "", docs, seen, missing);
    return missing;
}

std::optional<std::string> DocumentedDefault(const std::string& part, const std::string& key) {
    std::stringstream in(part);
    std::size_t column = 1;  // of "default" in the current table's header
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("|", 0) != 0) {
            inTable = false;
            continue;
        }
        const std::vector<std::string> cells = Cells(line);
        // The first row after a line without a leading bar is taken as the header, and only sets
        // the column.
        if (!inTable) {
            inTable = true;
            for (std::size_t i = 0; i < cells.size(); ++i)
                if (Trim(cells[i]) == "default") column = i;
            continue;
        }
        // Also guarantees that cells[0] exists below, even for a row that is a lone bar.
        if (cells.size() <= column) continue;
        const std::vector<std::string> keys = Split(cells[0]);
        const std::vector<std::string> defaults = Split(cells[column]);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) {
                // Returns the whole cell, so a single key's default may hold commas, as in "[1,
                // 2]".
                if (keys.size() == 1) return Trim(cells[column]);
                // Pairs by position: for keys "`a`, `b`" and defaults "1, 2", `b` gets "2". Three
                // keys with two defaults give nothing.
                if (defaults.size() == keys.size()) return defaults[i];
                if (defaults.size() == 1) return defaults[0];  // one default for all
                return std::nullopt;
            }
    }
    return std::nullopt;
}
