/*
 * Keeps form editors and the fields of a dataset's current row in step. bind records an editor
 * with its field name, shows the current value and connects the editor's change signal so each
 * edit is read, checked and written back at once; cursor moves, resets, state changes and changes
 * to the current row redisplay every editor through refresh. m_updating keeps show from triggering
 * writes, m_writing keeps a write from redisplaying the other editors, and Hold defers refreshes
 * until the last hold ends. commit reads every editor before writing any, so a refusal in one
 * editor stops it before anything is written.
 */
#include "platform/dataset/fieldbinder.h"

#include "platform/text/cp1254.h"
#include "platform/text/formats.h"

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

FieldBinder::FieldBinder(Dataset* dataset, QObject* parent) : QObject(parent), m_dataset(dataset) {
    connect(dataset, &Dataset::currentChanged, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::rowsReset, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::stateChanged, this, &FieldBinder::refresh);
    // Changes to other rows do not touch what the editors show.
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row == m_dataset->currentRow()) refresh();
    });
}

void FieldBinder::bind(QWidget* editor, const QString& field) {
    m_bindings.push_back({editor, field});
    // The lambda keeps its own copy of the binding rather than a reference into m_bindings, which
    // later binds grow.
    const Binding binding = m_bindings.back();
    auto writer = [this, binding] {
        // show sets editors programmatically, which emits textChanged, toggled and the like;
        // without this check every redisplay would write back.
        if (!m_updating) writeQuietly(binding);
    };
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // Line, date and spin editors write when editing finishes, the text editors on every
        // change, check boxes and combo boxes as soon as they change; other widget kinds, such as
        // labels, are only shown.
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
    // While a Hold is alive the refresh is only remembered and runs once when the last hold ends.
    if (m_holds > 0) {
        m_refreshDue = true;
        return;
    }
    m_refreshDue = false;
    for (const Binding& b : m_bindings)
        show(b);
    emit refreshed();
}

FieldBinder::Hold::Hold(FieldBinder* binder) : m_binder(binder) {
    // Holds nest: only the destructor that brings the count back to zero runs the deferred
    // refresh, and only if one was requested.
    ++m_binder->m_holds;
}

FieldBinder::Hold::~Hold() {
    if (!m_binder) return;
    if (--m_binder->m_holds == 0 && m_binder->m_refreshDue) m_binder->refresh();
}

void FieldBinder::commit() {
    std::vector<std::pair<const Binding*, QVariant>> values;
    for (const Binding& b : m_bindings)
        if (auto value = read(b)) values.emplace_back(&b, *value);
    for (const auto& [binding, value] : values)
        write(*binding, value);
    // The final refresh shows what the dataset made of the values, since refreshes during the
    // writes were skipped.
    refresh();
}

void FieldBinder::writeQuietly(const Binding& binding) {
    try {
        // Only input refusals are swallowed; any other exception from read or write still
        // propagates.
        if (auto value = read(binding)) write(binding, *value);
    } catch (const txt::InputError&) {
        // Left as typed: the next command names the field and refuses it.
    }
}

void FieldBinder::show(const Binding& binding) {
    QWidget* editor = binding.editor;
    if (!editor) return;
    // A closed dataset or an unknown field shows as a null value, which clears the editors.
    const bool hasField = m_dataset->isOpen() && m_dataset->hasField(binding.field);
    const QVariant value = hasField ? m_dataset->value(binding.field) : QVariant();
    // The display text only where it is shown: the editors are refreshed often.
    auto text = [&] { return hasField ? m_dataset->displayText(binding.field) : QString(); };
    m_updating = true;
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // Text shows as stored; other kinds with their display format.
        const QString shown = value.typeId() == QMetaType::QString ? value.toString() : text();
        // Setting only on a difference avoids resetting the cursor and selection of an editor
        // already showing this text.
        if (e->text() != shown) e->setText(shown);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
        if (e->toPlainText() != value.toString()) e->setPlainText(value.toString());
    } else if (auto* e = qobject_cast<QTextEdit*>(editor)) {
        if (e->toPlainText() != value.toString()) e->setPlainText(value.toString());
    } else if (auto* e = qobject_cast<QDateTimeEdit*>(editor)) {
        if (value.isNull()) {
            // Null maps to the editor's minimum, which read turns back into null when special text
            // is set.
            if (e->dateTime() != e->minimumDateTime())
                e->setDateTime(e->minimumDateTime()); // the editor's "empty" value (special text)
        } else if (value.typeId() == QMetaType::QDate) {
            if (e->date() != value.toDate()) e->setDate(value.toDate());
        } else if (e->dateTime() != value.toDateTime()) {
            e->setDateTime(value.toDateTime());
        }
    } else if (auto* e = qobject_cast<QSpinBox*>(editor)) {
        // A null value shows as 0, since toInt on a null QVariant gives 0.
        e->setValue(value.toInt());
    } else if (auto* e = qobject_cast<QCheckBox*>(editor)) {
        // A Boolean field is read directly; a text field counts as ticked only when it holds
        // exactly "True".
        e->setChecked(value.typeId() == QMetaType::Bool ? value.toBool()
                                                        : value.toString() == QLatin1String("True"));
    } else if (auto* e = qobject_cast<QComboBox*>(editor)) {
        // The stored value is the item index; null leaves no item selected.
        e->setCurrentIndex(value.isNull() ? -1 : value.toInt());
    } else if (auto* e = qobject_cast<QLabel*>(editor)) {
        const QString shown = text();
        if (e->text() != shown) e->setText(shown);
    }
    m_updating = false;
}

namespace {

// The caption the user sees beside an editor: its buddy label without "&" and ":", or its
// accessible name.
QString captionOf(const QWidget* editor) {
    // The whole window is searched for a label whose buddy is this editor, and the last such label
    // wins; "&Name:" becomes "Name".
    QString caption;
    if (editor->parentWidget())
        for (const QLabel* label : editor->parentWidget()->window()->findChildren<QLabel*>())
            if (label->buddy() == editor) caption = label->text();
    if (caption.isEmpty()) caption = editor->accessibleName();
    caption.remove(u'&');
    caption = caption.trimmed();
    if (caption.endsWith(u':')) caption.chop(1);
    return caption.trimmed();
}

[[noreturn]] void refuse(const QWidget* editor, const QString& text, const QString& expected) {
    // The message carries the editor's caption, the trimmed text and the hint in expected.
    throw txt::InputError(QStringLiteral("\"%1\" alanındaki \"%2\" okunamadı. %3")
                              .arg(captionOf(editor), text.trimmed(), expected)
                              .toStdString());
}

// Text the database column cannot hold is refused here, naming the field, before anything is
// written: a character outside the code page, or more characters than the column takes.
QString storableText(const QWidget* editor, const QString& text, const Field& field) {
    // An empty refusal message means every character fits the code page.
    const QString refusal = cp1254::refusalMessage(text);
    if (!refusal.isEmpty())
        throw txt::InputError(
            QStringLiteral("\"%1\" alanı: %2").arg(captionOf(editor), refusal).toStdString());
    // The length check applies only to Text columns with a positive length and counts QString
    // characters.
    if (field.type == fb::ColumnType::Text && field.length > 0 && text.size() > field.length)
        throw txt::InputError(
            QStringLiteral("\"%1\" alanına en çok %2 karakter yazılabilir; yazılan metin %3 "
                           "karakter. Lütfen kısaltınız.")
                .arg(captionOf(editor))
                .arg(field.length)
                .arg(text.size())
                .toStdString());
    return text;
}

} // namespace

std::optional<QVariant> FieldBinder::read(const Binding& binding) const {
    QWidget* editor = binding.editor;
    // No value means nothing is written; a value, even a null one, is written.
    if (!editor || !m_dataset->isOpen() || !m_dataset->hasField(binding.field)) return std::nullopt;
    // Disabled editors, and read-only ones below, never write.
    if (!editor->isEnabled()) return std::nullopt;
    // A change made while an editable dataset holds no row creates its first row.
    if (m_dataset->currentRow() < 0 && m_dataset->updateTable().isEmpty()) return std::nullopt;
    QVariant value;
    const Field& field = m_dataset->field(binding.field);
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        if (e->isReadOnly()) return std::nullopt;
        const QString text = e->text();
        if (!e->inputMask().isEmpty()) {
            // A masked editor holds the mask's literal characters even when nothing is typed; a
            // value with positions still open is no value.
            if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                return field.isText() ? std::optional<QVariant>(QString())
                                      : std::optional<QVariant>(QVariant());
            // For a partly filled value the hint shows its shape with each letter and digit
            // replaced by "_".
            if (!e->hasAcceptableInput())
                refuse(
                    e, e->displayText(),
                    QStringLiteral("Değeri %1 biçiminde tamamlayınız ya da Delete tuşuyla tümüyle siliniz.")
                        .arg(QString(e->displayText())
                                 .replace(QRegularExpression(QStringLiteral("[0-9A-Za-z]")),
                                          QStringLiteral("_"))));
        }
        // Text fields keep what was typed, spaces included; for other kinds blank text means null.
        if (field.isText()) {
            value = storableText(e, text, field);
        } else if (text.trimmed().isEmpty()) {
            value = QVariant();
        } else if (field.type == fb::ColumnType::Decimal) {
            // Amounts are parsed to the field's own scale; refuse never returns, so the
            // dereference below runs only on success.
            const auto amount = txt::parseDecimal(text, field.scale);
            if (!amount)
                refuse(e, text,
                       QStringLiteral("Tutarı 1.234,50 biçiminde giriniz (en çok %1 ondalık hane).")
                           .arg(field.scale));
            value = QVariant::fromValue(*amount);
        } else if (field.type == fb::ColumnType::Integer) {
            // An integer is parsed as a decimal at scale 0, whose units are the whole number
            // itself.
            const auto number = txt::parseDecimal(text, 0);
            if (!number) refuse(e, text, QStringLiteral("Bir tam sayı giriniz."));
            value = number->units();
        } else if (field.type == fb::ColumnType::Double) {
            const auto number = txt::parseNumber(text);
            if (!number) refuse(e, text, QStringLiteral("Sayıyı 1.234,50 biçiminde giriniz."));
            value = *number;
        } else {
            value = text;
        }
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
        if (e->isReadOnly()) return std::nullopt;
        value = storableText(e, e->toPlainText(), field);
    } else if (auto* e = qobject_cast<QTextEdit*>(editor)) {
        if (e->isReadOnly()) return std::nullopt;
        value = storableText(e, e->toPlainText(), field);
    } else if (auto* e = qobject_cast<QDateTimeEdit*>(editor)) {
        if (e->isReadOnly()) return std::nullopt;
        // The minimum stands for empty only when the editor shows special text for it; otherwise
        // it is a real date.
        if (e->dateTime() == e->minimumDateTime() && !e->specialValueText().isEmpty())
            value = QVariant();
        else if (field.type == fb::ColumnType::Date)
            value = e->date();
        else
            value = e->dateTime();
    } else if (auto* e = qobject_cast<QSpinBox*>(editor)) {
        // A spin box always has a value, so it is written even over a null field.
        value = e->value();
    } else if (auto* e = qobject_cast<QCheckBox*>(editor)) {
        // A box never ticked over an empty field writes nothing: the field stays empty.
        if (!e->isChecked() && m_dataset->value(binding.field).isNull()) return std::nullopt;
        // Text fields receive "True" or "False", the strings show and formatValue use.
        value = field.type == fb::ColumnType::Boolean
                    ? QVariant(e->isChecked())
                    : QVariant(e->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    } else if (auto* e = qobject_cast<QComboBox*>(editor)) {
        value = e->currentIndex() < 0 ? QVariant() : QVariant(e->currentIndex());
    } else {
        return std::nullopt;
    }
    return value;
}

void FieldBinder::write(const Binding& binding, const QVariant& value) {
    const QVariant current = m_dataset->value(binding.field);
    // An editor left empty over an empty field changes nothing; a typed money amount (a txt::Decimal,
    // whose text form QVariant does not know) does.
    const bool emptyValue =
        value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    // Values compare by their default display text and type, so Decimal 12.50 over Decimal 12.50
    // writes nothing, while Int 1 over Double 1 is written because the types differ.
    const bool unchanged =
        (current.isNull() && emptyValue) ||
        (!current.isNull() && !value.isNull() &&
         txt::formatValue(current, {}) == txt::formatValue(value, {}) && current.typeId() == value.typeId());
    if (unchanged) return;
    // m_writing stays set during setValue so refreshes the dataset raises then are ignored, and it
    // is cleared again before any exception is rethrown.
    m_writing = true;
    try {
        if (m_dataset->currentRow() < 0) m_dataset->edit(); // editing an empty dataset adds its first row
        m_dataset->setValue(binding.field, value);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
}
