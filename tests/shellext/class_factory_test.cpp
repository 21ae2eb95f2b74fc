/*
 * Exercises the class object that DllGetClassObject hands out and the handlers it creates,
 * following the module-wide g_objectCount and DllCanUnloadNow. Each test releases every reference
 * it took, so the count is back to 0 when the next test starts; the first two tests assert this.
 * The checks cover refused class ids, refused interfaces, null out-pointers, LockServer pairing,
 * aggregation being refused, and a handler that serves two interfaces on one reference count.
 */
#include "shellext/class_factory.h"
#include "shellext/class_ids.h"
#include "shellext/module_state.h"
#include "shellext/server_exports.h"
#include "shellext/shell_interfaces.h"

#include <gtest/gtest.h>

namespace {

// An id that no test expects the server to recognise, used both as an unknown class and as an
// unknown interface.
constexpr IID kUnknownId = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

// The returned factory holds one reference and counts as one live object, so every caller must
// Release it.
IClassFactory* getFactory()
{
    void* object = nullptr;
    EXPECT_EQ(DllGetClassObject(CLSID_ContextMenuHandler, IID_IClassFactory, &object), S_OK);
    return static_cast<IClassFactory*>(object);
}

TEST(ClassObject, FactoryLivesUntilItsLastReleaseAndHoldsTheServer)
{
    ASSERT_EQ(g_objectCount, 0);
    IClassFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(g_objectCount, 1);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->AddRef(), 2u);
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(g_objectCount, 0);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(ClassObject, RefusesOtherClassesUnknownInterfacesAndNoOutPointer)
{
    // Presetting the out-pointer to a non-null value proves that failures write nullptr into it.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(DllGetClassObject(kUnknownId, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(DllGetClassObject(CLSID_ContextMenuHandler, kUnknownId, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(g_objectCount, 0) << "a factory that gave no interface is deleted";
    EXPECT_EQ(DllGetClassObject(CLSID_ContextMenuHandler, IID_IClassFactory, nullptr), E_INVALIDARG);
}

TEST(ClassObject, FactoryAnswersItsOwnInterfacesOnly)
{
    IClassFactory* factory = getFactory();
    void* object = nullptr;
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(object, static_cast<void*>(factory));
    EXPECT_EQ(factory->QueryInterface(IID_IContextMenu, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->QueryInterface(IID_IClassFactory, nullptr), E_INVALIDARG);
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(factory->Release(), 0u);
}

TEST(ClassObject, LockServerKeepsTheServerLoadedUntilUnlocked)
{
    IClassFactory* factory = getFactory();
    // The lock keeps DllCanUnloadNow at S_FALSE even after the factory's last reference is gone.
    EXPECT_EQ(factory->LockServer(1), S_OK);
    factory->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    factory = getFactory();
    EXPECT_EQ(factory->LockServer(0), S_OK);
    // Unlocking once more than it was locked is refused with E_UNEXPECTED, so the lock count
    // cannot drop below zero.
    EXPECT_EQ(factory->LockServer(0), E_UNEXPECTED);
    factory->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(ClassObject, CreatesHandlersWithBothInterfacesOnOneCount)
{
    IClassFactory* factory = getFactory();
    void* object = reinterpret_cast<void*>(0x1);
    // Passing an outer unknown asks for aggregation, which is refused.
    EXPECT_EQ(factory->CreateInstance(factory, IID_IContextMenu, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, kUnknownId, &object), E_NOINTERFACE);
    // The count of 1 is the factory alone.
    EXPECT_EQ(g_objectCount, 1) << "a handler that gave no interface is deleted";

    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IShellExtInit, &object), S_OK);
    auto* init = static_cast<IShellExtInit*>(object);
    EXPECT_EQ(g_objectCount, 2);
    ASSERT_EQ(init->QueryInterface(IID_IContextMenu, &object), S_OK);
    auto* menu = static_cast<IContextMenu*>(object);
    // The two interfaces are different pointers into one object. Its count goes 1 after
    // CreateInstance, 2 after the IContextMenu query and 3 after the IUnknown query, then falls 2,
    // 1, 0 with the three releases below.
    EXPECT_NE(static_cast<void*>(menu), static_cast<void*>(init));
    void* unknown = nullptr;
    ASSERT_EQ(init->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, static_cast<void*>(menu)) << "IUnknown is the primary interface";
    EXPECT_EQ(menu->Release(), 2u);
    EXPECT_EQ(init->Release(), 1u);
    EXPECT_EQ(init->Release(), 0u);
    EXPECT_EQ(g_objectCount, 1);
    factory->Release();
    EXPECT_EQ(g_objectCount, 0);
}

}  // namespace
