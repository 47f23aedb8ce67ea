// The translation table of one window: its built-in English captions and hints, taken
// from the window's named components, and its messages ("IDS_n"). It re-captions the
// window whenever the active language changes.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QWidget;

class TWindowTranslator : public QObject
{
    Q_OBJECT
public:
    // window: the translated window (the translator becomes its child); its objectName
    // is the window's name in language files. messages: the built-in message table.
    TWindowTranslator(QWidget *window, QHash<QString, QString> messages = {});

    QString WindowName() const { return m_windowName; }

    // Takes the English captions and hints of named components not seen before; call
    // again after components were added at run time.
    void CaptureDesign();
    // Re-captions every captured component in the active language.
    void Apply();

    // A message ("IDS_n") in the active language; empty for an unknown identifier.
    QString Text(const QString &id) const;
    // The caption or hint of a component ("ANew.Caption") in the active language.
    QString Property(const QString &key) const;
    // The built-in English text of a key.
    QString BuiltIn(const QString &key) const { return m_builtIn.value(key); }
    // Every built-in English text of the window by key.
    const QHash<QString, QString> &BuiltInTexts() const { return m_builtIn; }

Q_SIGNALS:
    // After every re-captioning, so the window can finish its own captions.
    void Applied();

private:
    QPointer<QWidget> m_window;
    QString m_windowName;
    QHash<QString, QString> m_builtIn;
    // Components by name; namesakes with the same texts share the name's entries.
    QMultiHash<QString, QPointer<QObject>> m_components;
};
