#include "editor/document/EditScope.h"

#include "editor/document/Doc.h"

#include <exception>

TEditScope::TEditScope(TfrmDoc *doc, TEditKind kind)
    : m_doc(doc), m_kind(kind), m_exceptions(std::uncaught_exceptions())
{
    if (m_doc)
        m_doc->BeginEdit();
}

TEditScope::~TEditScope() noexcept(false)
{
    if (!m_doc)
        return;
    // An edit left by an exception records nothing; what it changed is still shown.
    const bool failed = std::uncaught_exceptions() > m_exceptions;
    try {
        m_doc->EndEdit(m_kind, m_cancelled || failed, m_redrawLater);
    } catch (...) {
        if (!failed)
            throw;
    }
}
