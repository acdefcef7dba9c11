#include "platform/dataset/fieldbinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>
#include <stdexcept>

FieldBinder::FieldBinder(Dataset* dataset, QObject* parent) : QObject(parent), m_dataset(dataset) {
    connect(dataset, &Dataset::currentChanged, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::rowsReset, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::stateChanged, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row == m_dataset->currentRow()) refresh();
    });
}

void FieldBinder::bind(QWidget* editor, const QString& field) {
    m_bindings.push_back({editor, field});
    const Binding binding = m_bindings.back();
    auto writer = [this, binding] {
        if (!m_updating) write(binding);
    };
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        connect(e, &QLineEdit::editingFinished, this, writer);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
        connect(e, &QPlainTextEdit::textChanged, this, writer);
    } else if (auto* e = qobject_cast<QTextEdit*>(editor)) {
        connect(e, &QTextEdit::textChanged, this, writer);
    } else if (auto* e = qobject_cast<QDateTimeEdit*>(editor)) {
        connect(e, &QDateTimeEdit::editingFinished, this, writer);
    } else if (auto* e = qobject_cast<QSpinBox*>(editor)) {
        connect(e, &QSpinBox::editingFinished, this, writer);
    } else if (auto* e = qobject_cast<QCheckBox*>(editor)) {
        connect(e, &QCheckBox::toggled, this, writer);
    } else if (auto* e = qobject_cast<QComboBox*>(editor)) {
        connect(e, &QComboBox::currentIndexChanged, this, writer);
    }
    show(binding);
}

void FieldBinder::refresh() {
    if (m_writing) return; // one editor's value going in must not overwrite what the others hold
    for (const Binding& b : m_bindings)
        show(b);
}

void FieldBinder::commit() {
    for (const Binding& b : m_bindings)
        write(b);
    refresh();
}

void FieldBinder::show(const Binding& binding) {
    QWidget* editor = binding.editor;
    if (!editor) return;
    const bool hasField = m_dataset->isOpen() && m_dataset->hasField(binding.field);
    const QVariant value = hasField ? m_dataset->value(binding.field) : QVariant();
    // The display text only where it is shown: the editors are refreshed often.
    auto text = [&] { return hasField ? m_dataset->displayText(binding.field) : QString(); };
    m_updating = true;
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // Text shows as stored; other kinds with their display format.
        const QString shown = value.typeId() == QMetaType::QString ? value.toString() : text();
        if (e->text() != shown) e->setText(shown);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
        if (e->toPlainText() != value.toString()) e->setPlainText(value.toString());
    } else if (auto* e = qobject_cast<QTextEdit*>(editor)) {
        if (e->toPlainText() != value.toString()) e->setPlainText(value.toString());
    } else if (auto* e = qobject_cast<QDateTimeEdit*>(editor)) {
        if (value.isNull()) {
            if (e->dateTime() != e->minimumDateTime())
                e->setDateTime(e->minimumDateTime()); // the editor's "empty" value (special text)
        } else if (value.typeId() == QMetaType::QDate) {
            if (e->date() != value.toDate()) e->setDate(value.toDate());
        } else if (e->dateTime() != value.toDateTime()) {
            e->setDateTime(value.toDateTime());
        }
    } else if (auto* e = qobject_cast<QSpinBox*>(editor)) {
        e->setValue(value.toInt());
    } else if (auto* e = qobject_cast<QCheckBox*>(editor)) {
        e->setChecked(value.typeId() == QMetaType::Bool ? value.toBool()
                                                        : value.toString() == QLatin1String("True"));
    } else if (auto* e = qobject_cast<QComboBox*>(editor)) {
        e->setCurrentIndex(value.isNull() ? -1 : value.toInt());
    } else if (auto* e = qobject_cast<QLabel*>(editor)) {
        const QString shown = text();
        if (e->text() != shown) e->setText(shown);
    }
    m_updating = false;
}

void FieldBinder::write(const Binding& binding) {
    QWidget* editor = binding.editor;
    if (!editor || !m_dataset->isOpen() || !m_dataset->hasField(binding.field)) return;
    if (!editor->isEnabled()) return;
    // A change made while an editable dataset holds no row creates its first row.
    const bool noRow = m_dataset->currentRow() < 0;
    if (noRow && m_dataset->updateTable().isEmpty()) return;
    QVariant value;
    const Field& field = m_dataset->field(binding.field);
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        if (e->isReadOnly()) return;
        value = e->text();
        if (!e->inputMask().isEmpty()) {
            // A masked editor holds the mask's literal characters even when nothing is typed; a
            // value with positions still open is no value.
            const QString text = e->text();
            if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                value = QString();
            else if (!e->hasAcceptableInput())
                throw std::runtime_error(
                    QStringLiteral("%1: \"%2\" eksik yazılmış. Değeri %3 biçiminde tamamlayınız ya da "
                                   "Delete tuşuyla tümüyle siliniz.")
                        .arg(e->accessibleName(), e->displayText(),
                             QString(e->displayText())
                                 .replace(QRegularExpression(QStringLiteral("[0-9A-Za-z]")),
                                          QStringLiteral("_")))
                        .toStdString());
        }
        if (!field.isText() && !e->text().isEmpty()) {
            if (field.type == fb::ColumnType::Decimal) {
                QString plain = e->text();
                plain.remove(u'.').replace(u',', u'.');
                value = QVariant::fromValue(txt::Decimal::fromString(plain).value_or(txt::Decimal()));
            } else if (field.type == fb::ColumnType::Integer) {
                value = e->text().remove(u'.').toLongLong();
            }
        } else if (!field.isText()) {
            value = QVariant();
        }
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
        if (e->isReadOnly()) return;
        value = e->toPlainText();
    } else if (auto* e = qobject_cast<QTextEdit*>(editor)) {
        if (e->isReadOnly()) return;
        value = e->toPlainText();
    } else if (auto* e = qobject_cast<QDateTimeEdit*>(editor)) {
        if (e->isReadOnly()) return;
        if (e->dateTime() == e->minimumDateTime() && !e->specialValueText().isEmpty())
            value = QVariant();
        else if (field.type == fb::ColumnType::Date)
            value = e->date();
        else
            value = e->dateTime();
    } else if (auto* e = qobject_cast<QSpinBox*>(editor)) {
        value = e->value();
    } else if (auto* e = qobject_cast<QCheckBox*>(editor)) {
        // A box never ticked over an empty field writes nothing: the field stays empty.
        if (!e->isChecked() && m_dataset->value(binding.field).isNull()) return;
        value = field.type == fb::ColumnType::Boolean
                    ? QVariant(e->isChecked())
                    : QVariant(e->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    } else if (auto* e = qobject_cast<QComboBox*>(editor)) {
        value = e->currentIndex() < 0 ? QVariant() : QVariant(e->currentIndex());
    } else {
        return;
    }
    const QVariant current = m_dataset->value(binding.field);
    // An editor left empty over an empty field changes nothing; a typed money amount (a txt::Decimal,
    // whose text form QVariant does not know) does.
    const bool emptyValue =
        value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    const bool unchanged =
        (current.isNull() && emptyValue) ||
        (!current.isNull() && !value.isNull() && formatValue(current, {}) == formatValue(value, {}) &&
         current.typeId() == value.typeId());
    if (unchanged) return;
    m_writing = true;
    try {
        if (noRow) m_dataset->edit(); // editing an empty dataset adds its first row
        m_dataset->setValue(binding.field, value);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
}
