#pragma once

#include "platform/dataset/dataset.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

// Binds single editors to fields of a dataset's current row: the editors show the row's values
// whenever the row or its values change, and a change the user makes is written to the field
// (which puts the dataset into edit state). Supported editors: QLineEdit, QPlainTextEdit,
// QTextEdit, QDateTimeEdit (and QDateEdit), QSpinBox, QCheckBox (texts "True"/"False" or a
// boolean field), QComboBox (its index is the field's integer value) and QLabel (display only).
class FieldBinder : public QObject {
    Q_OBJECT

public:
    explicit FieldBinder(Dataset* dataset, QObject* parent = nullptr);

    void bind(QWidget* editor, const QString& field);
    // Shows the current row's values in every editor.
    void refresh();
    // Writes what the editors hold into the fields (an editor writes on its own when the user
    // leaves it; call this before posting to catch the one still focused).
    void commit();

private:
    struct Binding {
        QPointer<QWidget> editor;
        QString field;
    };
    void show(const Binding& binding);
    void write(const Binding& binding);

    Dataset* m_dataset;
    std::vector<Binding> m_bindings;
    bool m_updating = false;
    bool m_writing = false;
};
