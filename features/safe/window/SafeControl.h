// CSafeControl: the state every part of the safe window carries (the window, the slot list and
// each slot): the collection, the safe service, the settings, the feature's pictures and the
// tags of its messages.
#pragma once
#include "core/placeholders/TagMap.h"
#include "features/safe/collection/SafeCollection.h"

namespace Velmorak {

class CUI;

namespace Safe {

class ISafe;

class CSafeControl {
public:
    virtual ~CSafeControl() {}

    // Copies the tags and the service and, when the service has a collection, the collection
    // and its pictures; then OnChanged.
    void Assign(const CSafeControl& other);
    // Fills the block from the service before the window shows: both tags "FEATURENAME" and
    // "APPNAME" the full title of the UI service's feature.
    void Init(CUI* ui, ISafe* safe);
    virtual void OnChanged() {}

    IMultidriveSafe* GetCollection() const { return m_collection; }
    ISafe* GetSafeService() const { return m_safe; }
    CSafeResources* GetResources() const { return m_resources; }
    CMultidriveSafeConfig& GetSettings() { return m_settings; }
    const CTagMap& GetTags() const { return m_tags; }

protected:
    IMultidriveSafe* m_collection = nullptr;
    ISafe* m_safe = nullptr;
    CMultidriveSafeConfig m_settings;
    CSafeResources* m_resources = nullptr;
    CTagMap m_tags;
};

} // namespace Safe
} // namespace Velmorak
