// Recursive-descent parser and evaluator of the dataset's filter text.
// Literals next to a field are converted to the field's type once, when the
// text is parsed, so evaluating a record only compares values.
#include "platform/data/FilterExpression.h"

#include <cctype>

#include "platform/data/DB.h"

namespace {

// Advance sets one of these from the operator characters, and a compare node keeps it. TEvaluator
// turns each one into a test on the sign of Compare's result.
enum TCompareOp { coEqual, coNotEqual, coGreater, coLess, coGreaterEqual, coLessEqual };

// tkEnd is the default of a fresh token and also marks the end of the text. tkName covers keywords
// such as AND, OR, NOT, IS, NULL, TRUE and FALSE as well as bare field names; the parser tells
// them apart with SameText.
enum TTokenKind { tkEnd, tkOpen, tkClose, tkOperator, tkName, tkBracketName, tkString, tkNumber };

// Text holds a name, a string with its quotes removed and doubled quotes collapsed, or a number's
// characters. Op matters only for tkOperator.
struct TToken {
    TTokenKind Kind = tkEnd;
    std::string Text;
    TCompareOp Op = coEqual;
};

// Any byte of 0x80 or above counts, so a UTF-8 encoded non-ASCII name reads as one bare name. The
// cast keeps isalnum from getting a negative char.
bool IsNameChar(char C) {
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || static_cast<unsigned char>(C) >= 0x80;
}

// Reports the whole filter text, not the point where parsing failed. [[noreturn]] lets callers use
// it where a return would otherwise be needed.
[[noreturn]] void SyntaxError(const std::string& Text) {
    throw EDatabaseError("Invalid filter expression: " + Text);
}

} // namespace

// One node type serves every kind. And and Or use Left and Right; Not and IsNull use only Left;
// Compare uses both operands plus Op; a field node uses Field; a literal uses Value. Children are
// owned through unique_ptr, so destroying the root frees the whole tree.
struct TFilterExpression::TNode {
    enum TKind { nkAnd, nkOr, nkNot, nkCompare, nkIsNull, nkField, nkLiteral };
    TKind Kind = nkLiteral;
    std::unique_ptr<TNode> Left;
    std::unique_ptr<TNode> Right;
    TCompareOp Op = coEqual;
    bool Negated = false; // Is Not Null
    // Set from FindField while parsing. At evaluation it is only handed to ValueOf.
    TField* Field = nullptr;
    Variant Value;
};

namespace {

using TNode = TFilterExpression::TNode;
using TNodePtr = std::unique_ptr<TNode>;

// Holds one look-ahead token. The constructor reads the first token, and each Parse method
// inspects FToken and calls Advance once it has used it. Precedence comes from the call chain Or,
// And, Not, Condition, Operand, so 'A=1 OR B=2 AND C=3' groups as A=1 OR (B=2 AND C=3).
class TParser {
public:
    // Text and FindField are kept as references, so both must outlive the parser.
    // TFilterExpression's constructor keeps them alive for the whole parse.
    TParser(const std::string& Text, const TFilterExpression::TFindField& FindField)
        : FText(Text), FFindField(FindField) {
        Advance();
    }

    TNodePtr ParseAll() {
        TNodePtr result = ParseOr();
        // Anything left after a full expression raises: 'A=1 B=2' stops at B and fails instead of
        // ignoring the tail.
        if (FToken.Kind != tkEnd) SyntaxError(FText);
        return result;
    }

private:
    // Keywords are bare names matched without case. A field named like one of them, such as Null,
    // must be written bracketed to be read as a field.
    bool AtKeyword(const char* Word) const { return FToken.Kind == tkName && SameText(FToken.Text, Word); }

    // Left-associative loop: 'a OR b OR c' builds Or(Or(a,b),c).
    TNodePtr ParseOr() {
        TNodePtr left = ParseAnd();
        while (AtKeyword("OR")) {
            Advance();
            left = Binary(TNode::nkOr, std::move(left), ParseAnd());
        }
        return left;
    }

    // Binds tighter than OR because ParseOr calls it for each of its operands.
    TNodePtr ParseAnd() {
        TNodePtr left = ParseNot();
        while (AtKeyword("AND")) {
            Advance();
            left = Binary(TNode::nkAnd, std::move(left), ParseNot());
        }
        return left;
    }

    // Recursion lets NOT repeat, as in 'NOT NOT A=1'. NOT covers one condition or one
    // parenthesised group, so 'NOT A=1 AND B=2' is (NOT A=1) AND B=2.
    TNodePtr ParseNot() {
        if (AtKeyword("NOT")) {
            Advance();
            auto node = std::make_unique<TNode>();
            node->Kind = TNode::nkNot;
            node->Left = ParseNot();
            return node;
        }
        return ParseCondition();
    }

    // A parenthesised group is parsed again from ParseOr and must end in a closing bracket.
    // Otherwise a condition is an operand followed either by IS [NOT] NULL or by an operator and a
    // second operand. A bare operand such as 'Active' is a syntax error.
    TNodePtr ParseCondition() {
        if (FToken.Kind == tkOpen) {
            Advance();
            TNodePtr inner = ParseOr();
            if (FToken.Kind != tkClose) SyntaxError(FText);
            Advance();
            return inner;
        }
        TNodePtr left = ParseOperand();
        if (AtKeyword("IS")) {
            Advance();
            auto node = std::make_unique<TNode>();
            node->Kind = TNode::nkIsNull;
            if (AtKeyword("NOT")) {
                node->Negated = true;
                Advance();
            }
            if (!AtKeyword("NULL")) SyntaxError(FText);
            Advance();
            node->Left = std::move(left);
            return node;
        }
        if (FToken.Kind != tkOperator) SyntaxError(FText);
        auto node = std::make_unique<TNode>();
        node->Kind = TNode::nkCompare;
        node->Op = FToken.Op;
        Advance();
        node->Left = std::move(left);
        node->Right = ParseOperand();
        // Both calls run so that the field can stand on either side: in 'Price > 10' the right
        // literal is converted, in '10 < Price' the left. When both sides are fields, or both are
        // literals, neither call changes anything.
        CoerceLiteral(*node->Left, *node->Right);
        CoerceLiteral(*node->Right, *node->Left);
        return node;
    }

    // TRUE, FALSE and NULL become literals. Any other bare name, and every bracketed name, must
    // resolve through FindField or the parse fails. Each successful branch consumes exactly one
    // token.
    TNodePtr ParseOperand() {
        auto node = std::make_unique<TNode>();
        switch (FToken.Kind) {
        case tkName:
            if (SameText(FToken.Text, "TRUE") || SameText(FToken.Text, "FALSE")) {
                node->Value = Variant(SameText(FToken.Text, "TRUE"));
                break;
            }
            if (SameText(FToken.Text, "NULL")) {
                node->Value = Null();
                break;
            }
            // A bare name other than TRUE, FALSE or NULL is treated as a field, the same as a
            // bracketed one.
            [[fallthrough]];
        case tkBracketName:
            node->Kind = TNode::nkField;
            node->Field = FFindField(FToken.Text);
            if (!node->Field) throw EDatabaseError("Field '" + FToken.Text + "' not found");
            break;
        case tkString:
            node->Value = Variant(FToken.Text);
            break;
        case tkNumber: {
            Int64 i;
            // Integer text stays Int64, so '42' is held exactly. Text with a point or an exponent,
            // such as '1.5e3', goes to StrToFloat.
            if (TryStrToInt64(FToken.Text, i))
                node->Value = Variant(i);
            else
                node->Value = Variant(StrToFloat(FToken.Text));
            break;
        }
        default:
            SyntaxError(FText);
        }
        Advance();
        return node;
    }

    static TNodePtr Binary(TNode::TKind Kind, TNodePtr Left, TNodePtr Right) {
        auto node = std::make_unique<TNode>();
        node->Kind = Kind;
        node->Left = std::move(Left);
        node->Right = std::move(Right);
        return node;
    }

    // A literal compared with a field takes the field's type, so that '42'
    // matches the number 42 and '2024-05-01' a date.
    static void CoerceLiteral(const TNode& FieldNode, TNode& Literal) {
        // Only a field-literal pair is converted. The literal is replaced in the tree, so the
        // conversion happens once per parse rather than once per record.
        if (FieldNode.Kind != TNode::nkField || Literal.Kind != TNode::nkLiteral) return;
        Literal.Value = FilterLiteralFor(*FieldNode.Field, Literal.Value);
    }

    // Every byte up to and including space counts as blank, so tabs and line breaks also separate
    // tokens.
    void SkipBlanks() {
        while (FPos < FText.size() && static_cast<unsigned char>(FText[FPos]) <= ' ')
            ++FPos;
    }

    // A quote ends a string only where the expression can go on after it; a
    // lone quote inside a value (the grid writes them unescaped) stays text.
    bool QuoteEndsString(size_t After) const {
        size_t p = After;
        while (p < FText.size() && static_cast<unsigned char>(FText[p]) <= ' ')
            ++p;
        if (p >= FText.size()) return true;
        char c = FText[p];
        // End of text, a closing bracket or an operator ends the string even with no blank before
        // it, as in (Name='x').
        if (c == ')' || c == '=' || c == '<' || c == '>') return true;
        // A non-blank character right after the quote keeps the quote as text. In 'O'Brien' the
        // quote before B is followed at once by a letter, so it stays in the value.
        if (p == After) return false;
        // After blanks, an AND, OR or IS standing as a whole word ends the string. So in 'O'Brien'
        // AND X=1 the string closes at the quote before the blank.
        for (const char* word : {"AND", "OR", "IS"}) {
            size_t l = std::char_traits<char>::length(word);
            if (p + l <= FText.size() && SameText(std::string_view(FText).substr(p, l), word) &&
                (p + l == FText.size() || !IsNameChar(FText[p + l])))
                return true;
        }
        return false;
    }

    // Replaces FToken with the next token and moves FPos past it. At the end of the text it leaves
    // a tkEnd token; a character that no rule accepts raises a syntax error.
    void Advance() {
        SkipBlanks();
        FToken = TToken();
        if (FPos >= FText.size()) return;
        char c = FText[FPos];
        if (c == '(' || c == ')') {
            FToken.Kind = c == '(' ? tkOpen : tkClose;
            ++FPos;
            return;
        }
        if (c == '=' || c == '<' || c == '>') {
            FToken.Kind = tkOperator;
            // n is the character after the operator, or NUL at the end, so this look-ahead never
            // reads past the text.
            char n = FPos + 1 < FText.size() ? FText[FPos + 1] : '\0';
            FPos += 1;
            if (c == '=') {
                FToken.Op = coEqual;
            } else if (c == '<' && n == '>') {
                FToken.Op = coNotEqual;
                ++FPos;
            } else if (n == '=') {
                FToken.Op = c == '<' ? coLessEqual : coGreaterEqual;
                ++FPos;
            } else {
                FToken.Op = c == '<' ? coLess : coGreater;
            }
            return;
        }
        if (c == '[') {
            // The name runs to the first ']' and may contain blanks or keywords. An unclosed '['
            // raises.
            size_t close = FText.find(']', FPos + 1);
            if (close == std::string::npos) SyntaxError(FText);
            FToken.Kind = tkBracketName;
            FToken.Text = FText.substr(FPos + 1, close - FPos - 1);
            FPos = close + 1;
            return;
        }
        // Either quote character opens a string, and only the same character closes it. A doubled
        // quote adds one quote to Text, so 'It''s' reads It's. A string with no closing quote
        // raises.
        if (c == '\'' || c == '"') {
            FToken.Kind = tkString;
            size_t p = FPos + 1;
            for (;;) {
                if (p >= FText.size()) SyntaxError(FText);
                if (FText[p] == c) {
                    if (p + 1 < FText.size() && FText[p + 1] == c) {
                        FToken.Text += c;
                        p += 2;
                        continue;
                    }
                    // A lone quote that QuoteEndsString rejects falls through and is kept as a
                    // character.
                    if (QuoteEndsString(p + 1)) break;
                }
                FToken.Text += FText[p++];
            }
            FPos = p + 1;
            return;
        }
        // A sign is part of a number only when a digit follows it at once, so '-5' is one token. A
        // '-' anywhere else matches no rule and raises.
        bool sign = (c == '-' || c == '+') && FPos + 1 < FText.size() &&
                    std::isdigit(static_cast<unsigned char>(FText[FPos + 1]));
        if (std::isdigit(static_cast<unsigned char>(c)) || sign || c == '.') {
            size_t p = FPos + (sign ? 1 : 0);
            while (p < FText.size() && (std::isdigit(static_cast<unsigned char>(FText[p])) || FText[p] == '.'))
                ++p;
            // The exponent is taken only if a digit follows 'e' and its optional sign. In '2ex'
            // the number token is 2, and ex becomes the next token.
            if (p < FText.size() && (FText[p] == 'e' || FText[p] == 'E')) {
                size_t q = p + 1;
                if (q < FText.size() && (FText[q] == '+' || FText[q] == '-')) ++q;
                if (q < FText.size() && std::isdigit(static_cast<unsigned char>(FText[q]))) {
                    p = q;
                    while (p < FText.size() && std::isdigit(static_cast<unsigned char>(FText[p])))
                        ++p;
                }
            }
            FToken.Kind = tkNumber;
            FToken.Text = FText.substr(FPos, p - FPos);
            FPos = p;
            return;
        }
        // Names run over IsNameChar bytes, so keywords and field names both come out as tkName.
        if (IsNameChar(c)) {
            size_t p = FPos;
            while (p < FText.size() && IsNameChar(FText[p]))
                ++p;
            FToken.Kind = tkName;
            FToken.Text = FText.substr(FPos, p - FPos);
            FPos = p;
            return;
        }
        SyntaxError(FText);
    }

    const std::string& FText;
    const TFilterExpression::TFindField& FFindField;
    // FPos is the index of the first unread byte of FText.
    size_t FPos = 0;
    TToken FToken;
};

// A new one is built for each Evaluate call. ValueOf supplies the current record's value for each
// field node, and CaseInsensitive applies only when both operands are strings.
struct TEvaluator {
    const TFilterExpression::TFieldValue& ValueOf;
    bool CaseInsensitive;

    // Field values are fetched at each use. Literal values come from the tree, already converted
    // at parse time.
    Variant Operand(const TNode& Node) const { return Node.Kind == TNode::nkField ? ValueOf(Node.Field) : Node.Value; }

    // Used only by IS NULL. It counts empty text as blank on top of whatever IsNull and IsEmpty
    // test.
    static bool Blank(const Variant& V) {
        return V.IsNull() || V.IsEmpty() || (V.VarType() == varString && V.AsString().empty());
    }

    // Only a pair of strings is compared here; any other pair goes to VarCompare. With
    // CaseInsensitive both sides are upper-cased first, so 'abc' against 'ABC' gives 0.
    int Compare(const Variant& A, const Variant& B) const {
        if (A.VarType() == varString && B.VarType() == varString) {
            if (CaseInsensitive) return CompareStr(AnsiUpperCase(A.AsString()), AnsiUpperCase(B.AsString()));
            return CompareStr(A.AsString(), B.AsString());
        }
        return VarCompare(A, B);
    }

    // Recursive walk of the tree. And and Or use C++ short-circuiting, so the right branch's
    // fields are not read once the left branch decides the result.
    bool Evaluate(const TNode& Node) const {
        switch (Node.Kind) {
        case TNode::nkAnd:
            return Evaluate(*Node.Left) && Evaluate(*Node.Right);
        case TNode::nkOr:
            return Evaluate(*Node.Left) || Evaluate(*Node.Right);
        case TNode::nkNot:
            return !Evaluate(*Node.Left);
        case TNode::nkIsNull:
            // Compared with Negated: a blank value makes IS NULL true and IS NOT NULL false.
            return Blank(Operand(*Node.Left)) != Node.Negated;
        case TNode::nkCompare: {
            Variant a = Operand(*Node.Left);
            Variant b = Operand(*Node.Right);
            // A missing value satisfies no comparison.
            if (a.IsNull() || a.IsEmpty() || b.IsNull() || b.IsEmpty()) return false;
            int c = Compare(a, b);
            // A negative c makes <, <= and <> true and the other operators false.
            switch (Node.Op) {
            case coEqual:
                return c == 0;
            case coNotEqual:
                return c != 0;
            case coGreater:
                return c > 0;
            case coLess:
                return c < 0;
            case coGreaterEqual:
                return c >= 0;
            case coLessEqual:
                return c <= 0;
            }
            return false;
        }
        case TNode::nkField:
        case TNode::nkLiteral:
            break; // operands only appear inside conditions
        }
        return false;
    }
};

} // namespace

// Only a text or a number is changed. A branch that cannot read the literal breaks out, and the
// literal is returned as it came, so 'abc' against an integer field stays text.
Variant FilterLiteralFor(const TField& Field, const Variant& Literal) {
    if (Literal.IsNull() || Literal.IsEmpty()) return Literal;
    const bool isText = VarIsStr(Literal);
    const std::string text = isText ? Literal.AsString() : std::string();
    switch (Field.DataType()) {
    case ftBCD: {
        // Money compares exactly, as Currency.
        Int64 c;
        // A text must parse as currency, and any other value must be numeric. The result is a
        // currency Variant either way.
        if (isText ? TryStrToCurr(text, c) : Literal.IsNumeric())
            return Variant::FromCurrency(isText ? c : Literal.AsCurrency());
        break;
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftAutoInc:
    case ftLargeint: {
        double d;
        // Integer types also convert text through double, so '42' and '42.5' both become numbers.
        // A literal that is already a number is left as parsed.
        if (isText && TryStrToFloat(text, d)) return Variant(d);
        break;
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        TDateTime d;
        // A full date-time is tried before a date alone. A number is used directly as the
        // TDateTime value.
        if (isText && (TryStrToDateTime(text, d) || TryStrToDate(text, d))) return Variant::FromDateTime(d);
        if (Literal.IsNumeric()) return Variant::FromDateTime(Literal.AsFloat());
        break;
    }
    case ftBoolean:
        // Only True and False, in any case, are read as booleans. '1' or 'yes' stay text.
        if (isText && (SameText(text, "True") || SameText(text, "False"))) return Variant(SameText(text, "True"));
        break;
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
        // Any literal becomes text here, numbers included, so Code = 42 compares with '42' as two
        // strings.
        return Variant(Literal.AsString());
    default:
        break;
    }
    return Literal;
}

// Parses the whole text up front; any error is thrown from here.
TFilterExpression::TFilterExpression(const std::string& Text, const TFindField& FindField) {
    TParser parser(Text, FindField);
    FRoot = parser.ParseAll();
}

TFilterExpression::~TFilterExpression() = default;

// ValueOf can differ on each call, so one parsed expression serves every record.
bool TFilterExpression::Evaluate(const TFieldValue& ValueOf, bool CaseInsensitive) const {
    TEvaluator evaluator{ValueOf, CaseInsensitive};
    return evaluator.Evaluate(*FRoot);
}
