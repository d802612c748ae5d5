#include "ping/EchoClient.h"

#include "texts/LanguageTable.h"

const LanguageTable &EchoClient::texts() const {
    return m_texts ? *m_texts : LanguageTable::english();
}
