/*
 * Tests the singleton base: its order of use and the texts of its four refusals. One class keeps
 * its constructor protected with the base as friend; the other has a public constructor, so direct
 * construction can be tried.
 */
#include "Singleton.h"
#include "TestSupport.h"

namespace {
class TRegistryThing : public TSingleton<TRegistryThing> {
    friend class TSingleton<TRegistryThing>;

public:
    static QString ClassName() { return QStringLiteral("TRegistryThing"); }
    int value = 42;

protected:
    // Protected, so only the befriended base can create it.
    TRegistryThing() = default;
};

// A second, publicly constructible class shows the direct-construction refusal.
class TOpenThing : public TSingleton<TOpenThing> {
public:
    static QString ClassName() { return QStringLiteral("TOpenThing"); }
    TOpenThing() = default;
};

} // namespace

// The order matters. Get before Create, a second Create and Destroy on the object each raise
// EAssertion, and after DestroySingleton the object no longer exists.
TEST(SingletonTest, LifecycleAndItsFourMessages)
{
    EXPECT_EQ(MessageOf<EAssertion>([] { TRegistryThing::GetSingleton(); }),
              "Error: Object not created, use TRegistryThing.CreateSingleton.");
    TRegistryThing& thing = TRegistryThing::CreateSingleton();
    EXPECT_EQ(&TRegistryThing::GetSingleton(), &thing);
    EXPECT_EQ(MessageOf<EAssertion>([] { TRegistryThing::CreateSingleton(); }),
              "Error: Object already created, use TRegistryThing.GetSingleton.");
    EXPECT_EQ(MessageOf<EAssertion>([&] { thing.Destroy(); }),
              "Error: Do not use TRegistryThing.Destroy, this would destroy the singleton object, use "
              "TRegistryThing.DestroySingleton !");
    TRegistryThing::DestroySingleton();
    EXPECT_FALSE(TRegistryThing::SingletonExists());
    // Constructing the class outside CreateSingleton raises even though its constructor is public.
    EXPECT_EQ(MessageOf<EAssertion>([] { TOpenThing direct; }), "Error: Do not use TOpenThing.Create, use TOpenThing.CreateSingleton.");
    TOpenThing::CreateSingleton();
    // Destroyed again, so no singleton is left behind for other tests.
    TOpenThing::DestroySingleton();
}
