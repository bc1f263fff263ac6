// Evaluates plural rules. They are short and rarely needed, so each use reads the text again.
#include "core/translation/plural_rule.h"

#include "core/scope_guard.h"
#include "core/text/strings.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>

namespace Translation {
namespace {

// Parses and computes a plural expression in one pass by recursive descent, without building a
// tree. PluralRule keeps the expression's text, and each call of Form runs a new Evaluator over
// it, which consumes the text from the front. A missing value stands for a failed computation,
// while a separate flag records bad syntax. This limit keeps deeply nested text from exhausting
// the stack.
constexpr int MAX_DEPTH = 100;

// None stands for a division by zero, which matters only in a branch that is taken.
using Value = std::optional<uint64_t>;

struct BinaryOperator {
    std::string_view symbol;
    int precedence;
    Value (*apply)(Value a, Value b);
};

template <typename Operation>
Value Strict(Value a, Value b)
{
    // Comparisons become 0 or 1 here, and arithmetic wraps around as it does for unsigned numbers
    // in C.
    return a && b ? Value(Operation()(*a, *b)) : std::nullopt;
}

template <typename Operation>
Value Dividing(Value a, Value b)
{
    return b == 0u ? std::nullopt : Strict<Operation>(a, b);
}

Value Or(Value a, Value b)
{
    // A true left side decides the result even if the right side has no value, as in "1 || n / 0".
    // The right side has been parsed by then, because its text must be consumed either way.
    return a && *a ? 1 : Strict<std::logical_or<>>(a, b);
}

Value And(Value a, Value b)
{
    return a == 0u ? 0 : Strict<std::logical_and<>>(a, b);
}

// A symbol comes before those that are its beginning.
constexpr BinaryOperator OPERATORS[] = {
    {"||", 1, Or},
    {"&&", 2, And},
    {"==", 3, Strict<std::equal_to<>>},
    {"!=", 3, Strict<std::not_equal_to<>>},
    {"<=", 4, Strict<std::less_equal<>>},
    {">=", 4, Strict<std::greater_equal<>>},
    {"<", 4, Strict<std::less<>>},
    {">", 4, Strict<std::greater<>>},
    {"+", 5, Strict<std::plus<>>},
    {"-", 5, Strict<std::minus<>>},
    {"*", 6, Strict<std::multiplies<>>},
    {"/", 6, Dividing<std::divides<>>},
    {"%", 6, Dividing<std::modulus<>>},
};

class Evaluator {
public:
    Evaluator(std::string_view text, uint64_t n) : rest(Str::Trim(text)), n(n) {}

    Value Run()
    {
        const Value value = Conditional();
        // Text left over, as in "n 1", voids the result. Fail empties the rest as well, so the
        // flag is needed to tell failure from a proper end.
        return malformed || !rest.empty() ? std::nullopt : value;
    }

private:
    bool Take(std::string_view symbol)
    {
        const bool found = rest.starts_with(symbol);
        if (found) {
            rest = Str::Trim(rest.substr(symbol.size()));
        }
        return found;
    }

    // Leaves nothing to read, so that every caller unwinds at once.
    Value Fail()
    {
        malformed = true;
        rest = {};
        return std::nullopt;
    }

    Value Nested(Value (Evaluator::*read)())
    {
        const Util::ScopedValue deeper(depth, depth + 1);
        // Conditional branches, '!' and parentheses pass through here. Binary's own recursion
        // needs no count, as each level demands a higher precedence and the highest is 6.
        return depth > MAX_DEPTH ? Fail() : (this->*read)();
    }

    Value Conditional()
    {
        const Value condition = Binary(0);
        if (!Take("?")) {
            return condition;
        }
        // Both branches are always read, but only the chosen one's value counts. Reading another
        // Conditional after ':' makes chains such as "n == 1 ? 0 : n == 2 ? 1 : 2" group to the
        // right.
        const Value ifTrue = Nested(&Evaluator::Conditional);
        const Value ifFalse = Take(":") ? Nested(&Evaluator::Conditional) : Fail();
        return !condition ? std::nullopt : *condition ? ifTrue : ifFalse;
    }

    const BinaryOperator* TakeOperator(int abovePrecedence)
    {
        for (const BinaryOperator& op : OPERATORS) {
            if (op.precedence > abovePrecedence && Take(op.symbol)) {
                return &op;
            }
        }
        return nullptr;
    }

    Value Binary(int abovePrecedence)
    {
        Value value = Operand();
        while (const BinaryOperator* op = TakeOperator(abovePrecedence)) {
            // The right side takes only operators that bind tighter, so equal ones group to the
            // left. In "10 - 4 - 3" it reads just the 4; the loop then computes 6 - 3 = 3.
            value = op->apply(value, Binary(op->precedence));
        }
        return value;
    }

    Value Operand()
    {
        if (Take("n")) {
            return n;
        }
        if (Take("!")) {
            return Strict<std::equal_to<>>(Nested(&Evaluator::Operand), 0);
        }
        if (Take("(")) {
            const Value value = Nested(&Evaluator::Conditional);
            return Take(")") ? value : Fail();
        }
        uint64_t number = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        // A number too large for 64 bits fails like a missing one. Take matches the digits against
        // themselves, merely to drop them and the blanks that follow.
        return error == std::errc() && Take(rest.substr(0, end - rest.data())) ? number : Fail();
    }

    std::string_view rest;
    uint64_t n;
    int depth = 0;
    bool malformed = false;
};

} // namespace

PluralRule::PluralRule(std::string_view header)
{
    for (const std::string_view assignment : Str::Split(header, ';')) {
        // Only the first '=' divides name from value, so "plural=n == 1" keeps its comparison
        // whole. Without any, npos + 1 wraps to 0 and the second substr stays in range.
        const size_t equals = assignment.find('=');
        const std::string_view name = Str::Trim(assignment.substr(0, equals));
        const std::string_view value = Str::Trim(assignment.substr(equals + 1));
        if (name == "nplurals") {
            // A missing, unreadable or negative count becomes 0, which makes Form answer 0 for
            // every number.
            formCount = std::max(Str::ParseInt(value).value_or(0), 0);
        } else if (name == "plural") {
            expression = value;
        }
    }
}

size_t PluralRule::Form(uint64_t n) const
{
    const uint64_t form = Evaluator(expression, n).Run().value_or(0);
    return form < static_cast<uint64_t>(formCount) ? form : 0;
}

} // namespace Translation
