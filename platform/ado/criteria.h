#pragma once
// Search and filter criteria of record sets: clauses "field op value" joined by AND,
// OR and parentheses. Operators = <> < > <= >= LIKE; values 'text' (a doubled quote
// is one), #date#, numbers and NULL. Text compares ignore the case of ASCII letters;
// LIKE takes * or % for any run of characters.

#include "platform/ado/result_set.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ado {

class Criteria {
public:
    // Nothing, with the reason in error, when the text is not valid criteria or
    // names a field that the columns lack.
    static std::unique_ptr<Criteria> Parse(std::string_view gbkText, const std::vector<Column>& columns,
                                           std::string& error);
    ~Criteria();
    bool Matches(const Row& row) const;

    struct Node;

private:
    explicit Criteria(std::unique_ptr<Node> root);
    std::unique_ptr<Node> root_;
};

// GBK texts compared with ASCII letters folded, never inside a double-byte character.
int CompareTextNoCase(std::string_view a, std::string_view b);

}  // namespace platform::ado
