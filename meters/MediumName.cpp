#include "meters/MediumName.h"

#include "texts/LanguageTable.h"
#include "wmbus/DeviceType.h"

QString mediumName(const LanguageTable &texts, quint8 deviceType) {
    // The language entries of the media follow in the order of the enumeration, Other first.
    static_assert(int(TextId::MediumReserved) - int(TextId::MediumOther) == int(Medium::Reserved));
    return texts[textIdAfter(TextId::MediumOther, int(mediumOf(deviceType)))];
}
