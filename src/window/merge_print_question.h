#pragma once
// PRINT with a data merge open asks once what to print: the record shown
// or every record. A seam, so tests can answer in place of the operator.

#include <functional>

class QWidget;

namespace karvel {

enum class MergePrintChoice { current, all, cancel };

// Asked with the record shown (1-based) and the number of records.
using MergePrintQuestion = std::function<MergePrintChoice(int current, int count)>;

// The question as a message box over `parent`.
MergePrintChoice askMergePrint(QWidget* parent, int current, int count);

}  // namespace karvel
