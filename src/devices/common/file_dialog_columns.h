#pragma once

class QFileDialog;

// Qt's own file dialog (where the system offers none of its own) opens
// with its columns and its list of places at the least width, which cuts
// the dates, types and "Компьютер" short: each column gets room for its
// caption and a value of its kind, the name the rest. A system dialog has
// none of these parts and is left as it is.
void MakeColumnsReadable(QFileDialog *dialog);
