/*
 * Builds the tiny, empty and demo stores once, when Get is first called, and gives each later
 * caller the same object with their paths.
 */
#include "ConnTestSupport.h"

#include <engine/demo/StoreDemo.h>
#include <engine/demo/StoreFixtures.h>

SharedStores& SharedStores::Get()
{
    static SharedStores stores;
    return stores;
}

SharedStores::SharedStores()
{
    m_tiny = m_tree / "tiny.store";
    m_empty = m_tree / "empty.store";
    m_demo = m_tree / "demo.store";
    StoreFixtures::BuildTinyStore(m_tiny);
    StoreFixtures::BuildEmptyStore(m_empty);
    StoreDemoOptions options;
    options.readings = kDemoReadings;
    StoreDemo::Generate(m_demo, options);
}
