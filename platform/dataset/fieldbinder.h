#pragma once

#include "platform/dataset/dataset.h"
#include "platform/text/formats.h"

#include <QObject>
#include <QPointer>

#include <optional>

#include <stdexcept>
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

    // While a Hold lives, the editors are not refreshed on each change of the dataset; they are
    // refreshed once when the last Hold ends (a command posts and re-reads the row several times).
    class Hold {
    public:
        explicit Hold(FieldBinder* binder);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        QPointer<FieldBinder> m_binder;
    };
    // Takes what the editors hold into the fields: the first step of every command, since the
    // editor the user is still typing in has written nothing yet. Every editor is read first;
    // when one holds text that is no value of its field (letters in an amount, "12.5" for
    // 12,50, a number too large), txt::InputError is thrown and no field is written. A readable text
    // is stored exactly as it reads.
    void commit();

private:
    struct Binding {
        QPointer<QWidget> editor;
        QString field;
    };
    void show(const Binding& binding);
    // What the editor holds as a value of its field; nothing when it has nothing to write
    // (read-only, disabled, no current row). Throws txt::InputError for unreadable text.
    std::optional<QVariant> read(const Binding& binding) const;
    void write(const Binding& binding, const QVariant& value);
    // Writes one editor when the user leaves it; unreadable text stays in the editor for the
    // next command to refuse.
    void writeQuietly(const Binding& binding);

    Dataset* m_dataset;
    std::vector<Binding> m_bindings;
    bool m_updating = false;
    bool m_writing = false;
    int m_holds = 0;
    bool m_refreshDue = false;

signals:
    // Sent after the editors were refreshed (once per Hold).
    void refreshed();
};
