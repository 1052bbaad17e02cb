#pragma once

#include <QString>

namespace dataset {
class DataSet;
}

namespace MethodsGenerali {

/// Moves the current record of a list one place up or down by swapping its order value with its
/// neighbour's (the lists are ordered by "ORDINE;IDUNICO"); every caller passes "PADRE",
/// "ORDINE" and "IDUNICO". With a group field the record stays among the records of its group:
/// a neighbour of another group is not swapped with. The first record moved up, or the last moved
/// down, stays where it is. Each changed record is posted; the moved record is current afterwards.
/// The dataset's controls are disabled meanwhile. A dataset without @p groupField has no groups.
///
/// Example: ORDINE 1, 2, 3 on the second record, moved up: the second record gets 1 and the first 2.
void SpostaRecord(dataset::DataSet& dataSet, bool up, const QString& groupField, const QString& orderField,
    const QString& keyField);

}
