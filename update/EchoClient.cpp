#include "update/EchoClient.h"

#include "common/LanguageTable.h"

const LanguageTable &EchoClient::texts() const {
    return m_texts ? *m_texts : LanguageTable::english();
}
