#include "window/qt/save_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace velmo::qt {

namespace {

// The folder of the last save in this run: the next save most likely goes beside it.
QString& LastFolder() {
    static QString folder;
    return folder;
}

// The last save's folder while it exists, else the user's Documents folder, else home. Without
// a home (HOME unset, as under some service managers) Qt would offer "/", which the user may not
// write: the working folder is where such a user started us from.
QString StartFolder() {
    QString last = LastFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    if (qEnvironmentVariableIsEmpty("HOME")) return QDir::currentPath();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

// "Text (*.txt)|*.txt|Isaac (*.txt)|*.txt" gives "Text (*.txt)" and "Isaac (*.txt)": each
// description with its patterns, as Qt reads a name filter.
QStringList NameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        const QString named = u'(' + patterns + u')';
        filters << (description.contains(named) ? description : description + u' ' + named);
    }
    return filters;
}

// Both file types are text files, so the proposal shows the ".txt" it will be saved with; a
// name that carries a dot of its own (initials, "Rd. 3") would get none from the dialog.
QString WithTextSuffix(const QString& name) {
    if (name.isEmpty() || name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) return name;
    return name + QStringLiteral(".txt");
}

}  // namespace

// The dialog opens in the folder of the last save in this run (the Documents folder at first)
// with the first file type chosen; a name typed without an extension gets ".txt"; replacing an
// existing file is confirmed first (Qt's own question). It only chooses: nothing is written.
SaveDialogAnswer RunSaveDialog(QWidget* parent, const std::string& filter,
                               const std::string& fileName) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    dialog.setDirectory(StartFolder());
    dialog.selectFile(WithTextSuffix(QString::fromStdString(fileName)));

    SaveDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted) return answer;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return answer;
    answer.accepted = true;
    answer.fileName = QFile::encodeName(chosen.first()).toStdString();
    answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    LastFolder() = QFileInfo(chosen.first()).absolutePath();
    return answer;
}

}  // namespace velmo::qt
