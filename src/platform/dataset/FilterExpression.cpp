/*
 * Turns a filter text into a tree of conditions and tests records against it. The Lexer splits the
 * whole text into tokens, the Parser builds nodes from them by recursive descent, and bindNode()
 * gives each condition its field index, type and converted literal. evalNode() then walks the same
 * tree over a record's values, so a filter that is not blank must be parsed, bound and matched in
 * that order, and bound again when field positions or types change. A blank text yields no tree
 * and lets every record through.
 */
#include "platform/dataset/FilterExpression.h"

#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/RecordKey.h"

#include <QLocale>
#include <vector>

namespace dataset::detail {

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };

// One struct serves every kind of node. The parser fills children for And, Or and Not, and the
// name, operator and literal for conditions; bindNode() later adds field, type and the converted
// literal.
struct FilterNode
{
    enum class Kind { And, Or, Not, Compare, IsNull };
    Kind kind = Kind::Compare;
    std::vector<std::unique_ptr<FilterNode>> children;

    // Compare and IsNull
    QString fieldName;
    // Position in the value list passed to matches(). It stays -1 until bindNode() sets it, and
    // evaluation uses it as an index without checking.
    int field = -1;
    FieldType type = FieldType::WideString;
    CompareOp op = CompareOp::Eq;
    bool negated = false; // IS NOT NULL
    // Still needed after binding: text fields are compared with this string, and the conversion
    // error quotes it.
    QString literalText; // as written (text without quotes, number as typed)
    bool literalIsText = false;
    bool literalIsNull = false;
    QVariant literal; // converted to the field type by bind()
};

namespace {

    // The message carries the whole filter text, not a position. Because the function is noreturn,
    // next() can end with a call to it and no return value.
    [[noreturn]] void syntaxError(const QString& text)
    {
        throw DataSetError(DataSetError::Kind::InvalidFilter,
            QStringLiteral("Espressione di filtro non valida: %1").arg(text));
    }

    struct Token
    {
        enum class Kind { End, Name, Word, Text, Number, Op, Open, Close };
        Kind kind = Kind::End;
        QString text;
    };

    // Cuts the text into tokens from left to right. It knows nothing of grammar, so "= =" passes
    // here and is refused by the Parser.
    class Lexer
    {
    public:
        explicit Lexer(const QString& text)
            : m_text(text)
        {
        }

        std::vector<Token> tokens()
        {
            // The End token is stored as well, so the Parser can peek after the last real token
            // without a bounds test.
            std::vector<Token> out;
            for (;;) {
                Token t = next();
                const bool end = t.kind == Token::Kind::End;
                out.push_back(std::move(t));
                if (end)
                    return out;
            }
        }

    private:
        Token next()
        {
            while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
                ++m_pos;
            if (m_pos >= m_text.size())
                return { Token::Kind::End, {} };
            const QChar c = m_text.at(m_pos);
            if (c == u'(') {
                ++m_pos;
                return { Token::Kind::Open, QStringLiteral("(") };
            }
            if (c == u')') {
                ++m_pos;
                return { Token::Kind::Close, QStringLiteral(")") };
            }
            if (c == u'\'')
                return quoted(u'\'', Token::Kind::Text);
            if (c == u'"')
                return quoted(u'"', Token::Kind::Name);
            // A bracketed name may hold spaces or be a keyword: [AND] gives a Name, not a Word.
            // The first ] closes it, with no way to escape one.
            if (c == u'[') {
                const qsizetype end = m_text.indexOf(u']', m_pos + 1);
                if (end < 0)
                    syntaxError(m_text);
                Token t { Token::Kind::Name, m_text.mid(m_pos + 1, end - m_pos - 1) };
                m_pos = end + 1;
                return t;
            }
            if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
                QString op(c);
                ++m_pos;
                if (m_pos < m_text.size()) {
                    const QChar d = m_text.at(m_pos);
                    // Takes the longest operator: "<=" is one token, while "=<" becomes "=" and
                    // "<", which the Parser rejects because a literal must follow an operator.
                    if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=')
                        || (c == u'!' && d == u'=')) {
                        op.append(d);
                        ++m_pos;
                    }
                }
                if (op == QLatin1String("!"))
                    syntaxError(m_text);
                return { Token::Kind::Op, op };
            }
            if (c.isDigit() || c == u'-' || c == u'+' || c == u'.') {
                const qsizetype start = m_pos;
                ++m_pos;
                while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == u'.'))
                    ++m_pos;
                return { Token::Kind::Number, m_text.mid(start, m_pos - start) };
            }
            if (c.isLetter() || c == u'_') {
                const qsizetype start = m_pos;
                while (m_pos < m_text.size()
                    && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == u'_'))
                    ++m_pos;
                const QString word = m_text.mid(start, m_pos - start);
                static const QStringList keywords { QStringLiteral("AND"), QStringLiteral("OR"),
                    QStringLiteral("NOT"), QStringLiteral("IS"), QStringLiteral("NULL"),
                    QStringLiteral("TRUE"), QStringLiteral("FALSE") };
                // Keywords match in any case and are stored in upper case, which isWord() relies
                // on. Other words keep their spelling for the resolver.
                if (keywords.contains(word.toUpper()))
                    return { Token::Kind::Word, word.toUpper() };
                return { Token::Kind::Name, word };
            }
            syntaxError(m_text);
        }

        // Reads a quoted text or name, starting on the opening quote and ending just past the
        // closing one. Running out of text first is a syntax error.
        Token quoted(QChar quote, Token::Kind kind)
        {
            QString value;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    syntaxError(m_text);
                const QChar c = m_text.at(m_pos++);
                if (c == quote) {
                    // A doubled quote stands for one quote character: 'dell''arte' gives
                    // dell'arte, and '' alone gives an empty text.
                    if (m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                        value.append(quote);
                        ++m_pos;
                        continue;
                    }
                    return { kind, value };
                }
                value.append(c);
            }
        }

        // A reference, not a copy: the string must outlive the Lexer. The Parser holds its text
        // the same way.
        const QString& m_text;
        qsizetype m_pos = 0;
    };

    // Each level of precedence has its own method, from parseOr() (loosest) through parseAnd() and
    // parseNot() to parsePrimary(). Each returns a finished subtree and leaves m_pos on the first
    // token it did not use.
    class Parser
    {
    public:
        Parser(const QString& text, std::vector<Token> tokens)
            : m_text(text)
            , m_tokens(std::move(tokens))
        {
        }

        std::unique_ptr<FilterNode> parseAll()
        {
            auto node = parseOr();
            // Without this test, leftovers would be silently dropped: "A = 1 B = 2" would filter
            // on A alone.
            if (peek().kind != Token::Kind::End)
                syntaxError(m_text);
            return node;
        }

    private:
        const Token& peek() const { return m_tokens.at(m_pos); }
        // Returns a copy and steps forward. The End token can be taken only where a closing
        // parenthesis or a literal is expected, and both places then throw, so m_pos is never used
        // beyond the list.
        Token take() { return m_tokens.at(m_pos++); }
        bool isWord(const char* word) const
        {
            return peek().kind == Token::Kind::Word && peek().text == QLatin1String(word);
        }

        // Since operands come from parseAnd(), "A = 1 OR B = 2 AND C = 3" becomes Or(A, And(B,
        // C)).
        std::unique_ptr<FilterNode> parseOr()
        {
            auto left = parseAnd();
            while (isWord("OR")) {
                take();
                auto node = std::make_unique<FilterNode>();
                node->kind = FilterNode::Kind::Or;
                node->children.push_back(std::move(left));
                node->children.push_back(parseAnd());
                // The node so far becomes the left child of the next one, so each Or has exactly
                // two children: A OR B OR C gives Or(Or(A, B), C). parseAnd() does the same.
                left = std::move(node);
            }
            return left;
        }

        std::unique_ptr<FilterNode> parseAnd()
        {
            auto left = parseNot();
            while (isWord("AND")) {
                take();
                auto node = std::make_unique<FilterNode>();
                node->kind = FilterNode::Kind::And;
                node->children.push_back(std::move(left));
                node->children.push_back(parseNot());
                left = std::move(node);
            }
            return left;
        }

        // Binds tighter than AND: "NOT A = 1 AND B = 2" negates only the first condition. The
        // recursion allows repeated NOT.
        std::unique_ptr<FilterNode> parseNot()
        {
            if (isWord("NOT")) {
                take();
                auto node = std::make_unique<FilterNode>();
                node->kind = FilterNode::Kind::Not;
                node->children.push_back(parseNot());
                return node;
            }
            return parsePrimary();
        }

        // Reads a parenthesised expression or one condition. A condition has its field on the left
        // and a literal on the right, so "5 = A" and "A = B" are both syntax errors.
        std::unique_ptr<FilterNode> parsePrimary()
        {
            if (peek().kind == Token::Kind::Open) {
                take();
                auto node = parseOr();
                if (take().kind != Token::Kind::Close)
                    syntaxError(m_text);
                return node;
            }
            if (peek().kind != Token::Kind::Name)
                syntaxError(m_text);
            auto node = std::make_unique<FilterNode>();
            node->fieldName = take().text;
            if (isWord("IS")) {
                take();
                node->kind = FilterNode::Kind::IsNull;
                if (isWord("NOT")) {
                    take();
                    node->negated = true;
                }
                if (!isWord("NULL"))
                    syntaxError(m_text);
                take();
                return node;
            }
            if (peek().kind != Token::Kind::Op)
                syntaxError(m_text);
            const QString op = take().text;
            if (op == QLatin1String("="))
                node->op = CompareOp::Eq;
            else if (op == QLatin1String("<>") || op == QLatin1String("!="))
                node->op = CompareOp::Ne;
            else if (op == QLatin1String("<"))
                node->op = CompareOp::Lt;
            else if (op == QLatin1String(">"))
                node->op = CompareOp::Gt;
            else if (op == QLatin1String("<="))
                node->op = CompareOp::Le;
            else
                node->op = CompareOp::Ge;
            const Token literal = take();
            switch (literal.kind) {
            case Token::Kind::Text:
                node->literalIsText = true;
                node->literalText = literal.text;
                break;
            case Token::Kind::Number: {
                bool ok = false;
                // The C locale makes the point the decimal sign whatever the user's settings. Only
                // validity matters here; the typed text is kept, so a text field can be compared
                // with 007 and not 7.
                QLocale::c().toDouble(literal.text, &ok);
                if (!ok)
                    syntaxError(m_text);
                node->literalText = literal.text;
                break;
            }
            // TRUE and FALSE are kept as text until the field type is known: literalFor() makes
            // them a bool, except for a text field, where they stay words.
            case Token::Kind::Word:
                if (literal.text == QLatin1String("NULL"))
                    node->literalIsNull = true;
                else if (literal.text == QLatin1String("TRUE") || literal.text == QLatin1String("FALSE"))
                    node->literalText = literal.text;
                else
                    syntaxError(m_text);
                break;
            default:
                syntaxError(m_text);
            }
            return node;
        }

        const QString& m_text;
        std::vector<Token> m_tokens;
        size_t m_pos = 0;
    };

    // Converts the literal once, at binding, so that evaluating records needs no further parsing.
    QVariant literalFor(const FilterNode& node, const FieldDef& def)
    {
        if (isTextType(def.type))
            return QVariant(node.literalText);
        QVariant source;
        if (node.literalIsText) {
            source = QVariant(node.literalText);
        } else if (node.literalText == QLatin1String("TRUE") || node.literalText == QLatin1String("FALSE")) {
            source = QVariant(node.literalText == QLatin1String("TRUE"));
        } else {
            // An integer is tried first because a double cannot hold every qint64 exactly, for
            // instance 9007199254740993. "1.5" fails that test and is read as a double.
            bool isInt = false;
            const qint64 n = QLocale::c().toLongLong(node.literalText, &isInt);
            source = isInt ? QVariant::fromValue(n) : QVariant(QLocale::c().toDouble(node.literalText));
            // For date and time fields an unquoted number goes to convertValue() as the typed
            // text, not as a quantity.
            if (def.type == FieldType::Date || def.type == FieldType::DateTime || def.type == FieldType::Time)
                source = QVariant(node.literalText);
        }
        // Bcd literals are compared unrounded.
        FieldDef plain = def;
        // With two decimals in the field, a literal of 10.005 must not turn into a two-decimal
        // value, or a comparison such as "< 10.005" would shift its limit.
        if (plain.type == FieldType::Bcd)
            plain.type = FieldType::Float;
        try {
            return convertValue(plain, source);
        } catch (const DataSetError&) {
            throw DataSetError(DataSetError::Kind::InvalidFilter,
                QStringLiteral("Valore '%1' non valido per il campo '%2' nel filtro")
                    .arg(node.literalText, def.name));
        }
    }

    // Binds children first, then the node itself if it is a condition; And, Or and Not have no
    // field to resolve. Binding again overwrites the earlier index, type and literal.
    void bindNode(FilterNode& node, const FilterExpression::Resolver& resolver)
    {
        for (auto& child : node.children)
            bindNode(*child, resolver);
        if (node.kind != FilterNode::Kind::Compare && node.kind != FilterNode::Kind::IsNull)
            return;
        FieldDef def;
        node.field = resolver(node.fieldName, &def);
        if (node.field < 0) {
            throw DataSetError(DataSetError::Kind::InvalidFilter,
                QStringLiteral("Campo '%1' non trovato nel filtro").arg(node.fieldName));
        }
        node.type = def.type;
        // A NULL literal has nothing to convert; evalCompare() handles it before looking at the
        // converted literal.
        if (node.kind == FilterNode::Kind::Compare && !node.literalIsNull)
            node.literal = literalFor(node, def);
    }

    // Maps a three-way result to the operator: c is negative, zero or positive as the record's
    // value sorts before, equal to or after the literal.
    bool applyOp(CompareOp op, int c)
    {
        switch (op) {
        case CompareOp::Eq:
            return c == 0;
        case CompareOp::Ne:
            return c != 0;
        case CompareOp::Lt:
            return c < 0;
        case CompareOp::Gt:
            return c > 0;
        case CompareOp::Le:
            return c <= 0;
        case CompareOp::Ge:
            return c >= 0;
        }
        return false;
    }

    // Tests one condition. The order of the branches matters: NULL literals first, then text
    // fields, then null values of the other types.
    bool evalCompare(const FilterNode& node, const QVariant& value, bool caseInsensitive, bool partialCompare)
    {
        // "= NULL" and "<> NULL" act like IS NULL and IS NOT NULL; the ordering operators give
        // false with NULL, whatever the value.
        if (node.literalIsNull) {
            const bool isNull = !value.isValid();
            return node.op == CompareOp::Ne ? !isNull : (node.op == CompareOp::Eq && isNull);
        }
        if (isTextType(node.type)) {
            // A null value becomes an empty string here, so a null text field satisfies = '' and
            // fails <> ''.
            const QString text = value.toString();
            QString literal = node.literalText;
            const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // A trailing star makes a prefix test: with partialCompare, 'Ros*' matches Rossi. With
            // an ordering operator, or with partialCompare off, the star is an ordinary character.
            if ((node.op == CompareOp::Eq || node.op == CompareOp::Ne) && partialCompare
                && literal.endsWith(u'*')) {
                literal.chop(1);
                const bool match = text.startsWith(literal, cs);
                return node.op == CompareOp::Eq ? match : !match;
            }
            if (node.op == CompareOp::Eq || node.op == CompareOp::Ne) {
                const bool equal = text.compare(literal, cs) == 0;
                return node.op == CompareOp::Eq ? equal : !equal;
            }
            return applyOp(node.op, compareText(text, literal, caseInsensitive));
        }
        // A null value of a non-text type fails every operator, <> included. NOT is plain
        // negation, though, so for a null N, "N <> 5" is false but "NOT N = 5" is true.
        if (!value.isValid())
            return false;
        FieldType type = node.type;
        // Mirrors the switch in literalFor(), so the value is compared with a literal converted
        // for the same type.
        if (type == FieldType::Bcd)
            type = FieldType::Float;
        return applyOp(node.op, compareValues(type, value, node.literal, false));
    }

    // The values must be in the field order that bind() resolved against. The fixed child indexes
    // rely on the parser giving And and Or two children and Not one.
    bool evalNode(
        const FilterNode& node, const QVariantList& values, bool caseInsensitive, bool partialCompare)
    {
        switch (node.kind) {
        case FilterNode::Kind::And:
            return evalNode(*node.children[0], values, caseInsensitive, partialCompare)
                && evalNode(*node.children[1], values, caseInsensitive, partialCompare);
        case FilterNode::Kind::Or:
            return evalNode(*node.children[0], values, caseInsensitive, partialCompare)
                || evalNode(*node.children[1], values, caseInsensitive, partialCompare);
        case FilterNode::Kind::Not:
            return !evalNode(*node.children[0], values, caseInsensitive, partialCompare);
        case FilterNode::Kind::IsNull: {
            // Null is an invalid QVariant; an empty string is a valid one and does not count as
            // null here.
            const bool isNull = !values.at(node.field).isValid();
            return node.negated ? !isNull : isNull;
        }
        case FilterNode::Kind::Compare:
            return evalCompare(node, values.at(node.field), caseInsensitive, partialCompare);
        }
        return false;
    }

} // namespace

// These are defined here because destroying the unique_ptr needs the complete FilterNode, which
// the header only declares.
FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

FilterExpression FilterExpression::parse(const QString& text)
{
    FilterExpression expression;
    // No root is set, so isEmpty() is true, bind() does nothing and matches() accepts every
    // record.
    if (text.trimmed().isEmpty())
        return expression;
    Lexer lexer(text);
    Parser parser(text, lexer.tokens());
    expression.m_root = parser.parseAll();
    return expression;
}

bool FilterExpression::isEmpty() const { return !m_root; }

void FilterExpression::bind(const Resolver& resolver)
{
    if (m_root)
        bindNode(*m_root, resolver);
}

bool FilterExpression::matches(const QVariantList& values, bool caseInsensitive, bool partialCompare) const
{
    return !m_root || evalNode(*m_root, values, caseInsensitive, partialCompare);
}

} // namespace dataset::detail
