/*
 * Swaps the order values of two adjacent records by stepping the dataset's cursor to the neighbour
 * and then returning by key.
 */
#include "frame/core/SpostaRecord.h"

#include "platform/dataset/DataSet.h"

#include <optional>

namespace MethodsGenerali {

void SpostaRecord(dataset::DataSet& dataSet, bool up, const QString& groupField, const QString& orderField,
    const QString& keyField)
{
    dataset::ControlsDisabler frozen(dataSet);
    dataSet.checkBrowseMode();
    if (dataSet.isEmpty())
        return;

    dataset::Field* order = dataSet.fieldByName(orderField);
    dataset::Field* key = dataSet.fieldByName(keyField);
    const dataset::Field* group = dataSet.findField(groupField);
    // Copied now, because the field objects follow the cursor and will soon show the neighbour.
    const QVariant movedOrder = order->value();
    const QVariant movedKey = key->value();
    const QVariant movedGroup = group ? group->value() : QVariant(-1);

    std::optional<QVariant> neighbourOrder;
    if (up)
        dataSet.prior();
    else
        dataSet.next();
    const bool fellOff = up ? dataSet.bof() : dataSet.eof();
    if (!fellOff && !(group && group->value() != movedGroup)) {
        neighbourOrder = order->value();
        dataSet.edit();
        order->setValue(movedOrder);
        dataSet.post();
    }

    // Locating comes first in the test: it must bring the cursor back even when nothing was
    // swapped. The key is used because a changed order value can shift positions.
    if (dataSet.locate(keyField, movedKey) && neighbourOrder) {
        dataSet.edit();
        order->setValue(*neighbourOrder);
        dataSet.post();
    }
}

}
