#pragma once

// Internal to the dataset layer: the filter expressions of DataSet::setFilter().

#include "platform/dataset/FieldDef.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace dataset::detail {

struct FilterNode;

/// A parsed filter text. parse() checks the syntax; bind() resolves field names against a
/// field list and converts the literals; matches() evaluates a record.
class FilterExpression
{
public:
    /// Looks a field up by name: its index and definition, or -1.
    using Resolver = std::function<int(const QString& name, FieldDef* def)>;

    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    /// Throws DataSetError (InvalidFilter) for a text outside the supported expressions.
    static FilterExpression parse(const QString& text);

    bool isEmpty() const;
    /// Throws DataSetError (InvalidFilter) for an unknown field or a literal that does not
    /// convert to its field's type.
    void bind(const Resolver& resolver);
    bool matches(const QVariantList& values, bool caseInsensitive, bool partialCompare) const;

private:
    std::unique_ptr<FilterNode> m_root;
};

} // namespace dataset::detail
