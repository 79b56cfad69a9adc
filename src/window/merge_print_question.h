#pragma once
// PRINT with a data merge open asks once what to print: the record shown
// or every record. A seam, so tests can answer in place of the operator.

#include <functional>

class QDialog;
class QWidget;

namespace karvel {

enum class MergePrintChoice { current, all, cancel };

// Asked with the record shown (1-based) and the number of records.
using MergePrintQuestion = std::function<MergePrintChoice(int current, int count)>;

// The question as a message box over `parent`.
MergePrintChoice askMergePrint(QWidget* parent, int current, int count);

// Cancel pressed while record `record` is going out: no further record
// starts either way; this one is finished or cut off where it stands.
enum class MergeCancelChoice { finishRecord, cutRecord };
using MergeCancelQuestion = std::function<MergeCancelChoice(int record)>;
// The question closes unanswered when `run` (the run's progress dialog)
// is ended (its `finished`): the run ended while the question was open, and
// the record it asks about is no longer going out.
MergeCancelChoice askMergeCancel(QWidget* parent, int record, QDialog* run);

}  // namespace karvel
