/*
 * Asks the operator two modal questions as message boxes. The first comes at PRINT with a merge
 * open: print the shown record or all of them. The second comes after Cancel during a merged run:
 * finish the record going out or cut it off. Each function builds the box, runs it with exec, and
 * maps the button pointer that was clicked onto its choice enum.
 */
#include "window/merge_print_question.h"

#include <QMessageBox>
#include <QPushButton>

namespace karvel {

MergePrintChoice askMergePrint(QWidget* parent, int current, int count) {
  // The standard Cancel button matches neither added button, so pressing it or Escape falls
  // through to the cancel return.
  QMessageBox box(QMessageBox::Question, QObject::tr("Print"),
                  QObject::tr("A data source of %1 records is open. Print record %2 only, or all %1 records?")
                      .arg(count)
                      .arg(current),
                  QMessageBox::Cancel, parent);
  QPushButton* one = box.addButton(QObject::tr("Record %1").arg(current), QMessageBox::AcceptRole);
  QPushButton* all = box.addButton(QObject::tr("All %1 Records").arg(count), QMessageBox::AcceptRole);
  // Enter prints only the shown record, never the whole source.
  box.setDefaultButton(one);
  box.exec();
  if (box.clickedButton() == one) return MergePrintChoice::current;
  if (box.clickedButton() == all) return MergePrintChoice::all;
  return MergePrintChoice::cancel;
}

MergeCancelChoice askMergeCancel(QWidget* parent, int record, QDialog* run) {
  QMessageBox box(QMessageBox::Question, QObject::tr("Cancel Printing"),
                  QObject::tr("No further record will be printed. Record %1 is going out now: finish it, or cut it "
                              "off where it stands (the printer may print part of it)?")
                      .arg(record),
                  QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("merge_cancel_question"));  // for tests
  QPushButton* finish = box.addButton(QObject::tr("Finish Record %1").arg(record), QMessageBox::AcceptRole);
  QPushButton* cut = box.addButton(QObject::tr("Cut It Off"), QMessageBox::DestructiveRole);
  box.setDefaultButton(finish);
  // Escape picks finish, so a record is cut off only by clicking Cut It Off itself.
  box.setEscapeButton(finish);
  if (run) QObject::connect(run, &QDialog::finished, &box, &QDialog::reject);
  box.exec();
  // Anything but a click on cut gives finishRecord, including a box rejected by the run ending,
  // where no button was clicked.
  return box.clickedButton() == cut ? MergeCancelChoice::cutRecord : MergeCancelChoice::finishRecord;
}

}  // namespace karvel
