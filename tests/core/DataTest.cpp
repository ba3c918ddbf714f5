// Scene data: fields and references, templates and copies, and the errors bad data gives.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Probe.h"
#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "platform/data/OpBinding.h"
#include "platform/data/TypeBuilder.h"

using namespace gr;
using gr::test::Probe;

namespace {
/// Two fields that must agree, checked by a rule over the whole component; two operations of one
/// signature, which callName must tell apart.
struct Span : Component {
    int lo = 0, hi = 0;
    void Widen() { ++hi; }
    void Narrow() { --hi; }
    // Tells the loader whether the values fit together. On failure it fills p with the field to
    // blame and the reason, and the loader puts file, object path and component in front. With lo
    // 3 and hi 1 the reason reads "must not be below lo (3), got 1"; equal values pass.
    bool fits(FieldProblem& p) const {
        if (hi >= lo) return true;
        p = {"hi", "must not be below lo (" + std::to_string(lo) + "), got " + std::to_string(hi)};
        return false;
    }
};
// The strings are the names scene data uses: field keys in a component's JSON and, after "Span.",
// the operations that parseCall looks up. Renaming one here breaks the JSON and the expected
// messages below.
GR_REGISTER(Span) {
    t.field("lo", &Span::lo);
    t.field("hi", &Span::hi);
    t.check(&Span::fits);
    t.op("Widen", &Span::Widen);
    t.op("Narrow", &Span::Narrow);
}

// Each test gets a fresh engine with a default config, so scenes and templates come from text in
// the test and not from a data folder.
struct Data : ::testing::Test {
    Engine eng{EngineConfig{}};
    bool load(const std::string& json, std::string& err) {
        // The scene name "Fixture" returns in error messages as Fixture.json and in activeName().
        // Malformed JSON throws from parse instead of filling err, so a typo in a test's text does
        // not pass for a refused scene.
        return eng.scenes().loadFromJson("Fixture", nlohmann::json::parse(json), err);
    }
};
}  // namespace

// A refers to B and to B's child C, both listed after it, so references cannot be resolved while A
// is being read. The path "B/C" names a child through its parent.
TEST_F(Data, FieldsAndReferencesResolve) {
    std::string err;
    ASSERT_TRUE(load(R"({"objects":[
        {"name":"A","components":[{"type":"Probe","count":3,"speed":1.5,"flag":true,"label":"x",
                                   "other":"B/C","others":["B","A",null]}]},
        {"name":"B","active":false,"children":[{"name":"C"}]}]})", err)) << err;
    Probe* p = eng.scene().find("A")->getComponent<Probe>();
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_TRUE(p->flag);
    // B is inactive and C sits under it, so the lookup has to include inactive objects.
    EXPECT_EQ(p->other.get(), eng.scene().findIncludingInactive("C"));
    // The null entry keeps its slot as an empty reference: three entries in, three out, and the
    // order holds.
    ASSERT_EQ(p->others.size(), 3u);
    EXPECT_EQ(p->others[1].get(), eng.scene().find("A"));
    EXPECT_FALSE(p->others[2]);
}

TEST_F(Data, BadDataIsRefusedWithItsPlaceAndTheSceneStays) {
    std::string err;
    // This scene must survive each refused load below; the loop looks for Keep and the name
    // Fixture after every case.
    ASSERT_TRUE(load(R"({"objects":[{"name":"Keep"}]})", err));
    struct Case { const char* json; const char* mustContain; };
    // Each message must lead to the spot in the data: object path, component, then field. The
    // value 1e300 is a valid double but too large for a float, so it is refused as not finite
    // instead of being stored as infinity.
    const Case cases[] = {
        {R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})", "object 'A': unknown component type 'Nope'"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","cuont":1}]}]})", "component 'Probe': unknown field 'cuont'"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","count":"3"}]}]})",
         "object 'A': component 'Probe': field 'count': expected an integer, got a string"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","count":1.5}]}]})", "field 'count': expected an integer"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","speed":1e300}]}]})", "field 'speed': number is not finite"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","other":"Ghost"}]}]})",
         "object 'A': component 'Probe': field 'other': no object named 'Ghost'"},
        // A reference is resolved once every object exists, and still names the field it came from.
        {R"({"objects":[{"name":"P","children":[{"name":"A","components":[{"type":"Probe","count":1,"other":"Ghost"}]}]}]})",
         "object 'P/A': component 'Probe': field 'other': no object named 'Ghost'"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","other":"D"}]},{"name":"D"},{"name":"D"}]})", "ambiguous"},
        {R"({"objects":[{"name":"A","position":[1,"x"]}]})", "object 'A': field 'position'"},
        {R"({"objects":[{"name":"A","spin":3}]})", "object 'A': unknown key 'spin'"},
        {R"({"objects":[{"name":"P","children":[{"tag":"x"}]}]})", "object 'P': an object needs a \"name\""},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","spawn":"NoSuchTemplate"}]}]})", "unknown template 'NoSuchTemplate'"},
        {R"({"objcts":[]})", "unknown scene key 'objcts'"},
    };
    for (const auto& c : cases) {
        std::string e;
        // With exceptions turned off, bad JSON comes back as a discarded value. The assert below
        // then tells a mistake in the table from a refusal by the loader.
        auto doc = nlohmann::json::parse(c.json, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << c.json;
        EXPECT_FALSE(eng.scenes().loadFromJson("Bad", doc, e)) << c.json;
        EXPECT_NE(e.find("Bad.json"), std::string::npos) << e;
        EXPECT_NE(e.find(c.mustContain), std::string::npos) << "got: " << e;
        EXPECT_EQ(eng.scenes().activeName(), "Fixture");
        EXPECT_NE(eng.scene().find("Keep"), nullptr);
    }
}

// Two names give the valid indices 0 and 1, so 2 is the first past the end. None of the refused
// names is in the order.
TEST_F(Data, UnknownSceneNamesAndIndicesAreRefused) {
    eng.scenes().setBuildOrder({"One", "Two"});
    EXPECT_FALSE(loadScene("../../etc/passwd"));
    EXPECT_FALSE(loadScene("Three"));
    EXPECT_FALSE(loadScene(2));
    EXPECT_FALSE(loadScene(-1));
    // A refused request must leave nothing queued, or a later frame would still try to change the
    // scene.
    EXPECT_FALSE(eng.scenes().hasPending());
    EXPECT_TRUE(eng.trace().seen("error"));
    std::string err;
    // "Two" is in the build order, so this load fails at the file instead, and the message has to
    // give the path that was tried.
    EXPECT_FALSE(eng.scenes().loadNow("Two", err)) << "not on disk in this empty data folder";
    EXPECT_NE(err.find("scenes/Two.json"), std::string::npos) << err;
}

// Left and Right refer to each other by bare name, and several copies of the pair live in one
// scene. A scene-wide search by name could therefore hit the wrong copy; each reference has to
// stay within its own instance.
TEST_F(Data, TemplatesInstantiateWithInternalReferencesRemapped) {
    std::string err;
    ASSERT_TRUE(eng.scenes().templates().addFromText("Pair", R"({"name":"Pair","tag":"Pair","children":[
        {"name":"Left","components":[{"type":"Probe","label":"l","other":"Right"}]},
        {"name":"Right","components":[{"type":"Probe","label":"r","other":"Left"}]}]})", err)) << err;
    ASSERT_TRUE(load(R"({"objects":[{"name":"Spawner","components":[{"type":"Probe","spawn":"Pair"}]},
                                    {"template":"Pair","name":"Placed","position":[1,1]}]})", err)) << err;
    Probe* spawner = eng.scene().find("Spawner")->getComponent<Probe>();
    SceneObject* a = instantiate(spawner->spawn, {5, 0, 7});
    // The second instance shows that the first did not capture the template's references.
    SceneObject* b = instantiate(spawner->spawn, {6, 0, 7});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag, "Pair");
    EXPECT_FLOAT_EQ(a->transform().position().z, 7);
    Probe* al = a->child(0)->getComponent<Probe>();
    EXPECT_EQ(al->other.get(), a->child(1)) << "the left half points at its own right half";
    EXPECT_EQ(b->child(0)->getComponent<Probe>()->other.get(), b->child(1));
    EXPECT_EQ(eng.scene().find("Placed/Left")->getComponent<Probe>()->other.get(), eng.scene().find("Placed/Right"));
    // A copy of a live object: references inside it follow the copy, fields are copied.
    al->count = 9;
    // Cloning starts from the live object and not from its template, so the count of 9 set just
    // above must show up in the copy.
    SceneObject* copy = cloneObject(*a, {0, 3, 0}, {});
    Probe* cl = copy->child(0)->getComponent<Probe>();
    EXPECT_EQ(cl->count, 9);
    EXPECT_EQ(cl->other.get(), copy->child(1));
    // Left has no position of its own, so its world y is that of the copied root, 3.
    EXPECT_FLOAT_EQ(copy->child(0)->transform().position().y, 3);
}

TEST_F(Data, OperationsBindWithTheirArgumentKinds) {
    std::string err;
    ASSERT_TRUE(load(R"({"objects":[{"name":"A","components":[{"type":"Probe"}]}]})", err)) << err;
    const TypeInfo* type;
    const OpInfo* op;
    ASSERT_TRUE(parseCall("Probe.Add", type, op, err));
    EXPECT_EQ(op->arg, ArgKind::Int);
    OpArg arg;
    // The argument is checked against the operation's kind before a binding exists: text is
    // refused for an Int, and the number 3 is accepted.
    EXPECT_FALSE(argFromJson(nlohmann::json("three"), op->arg, arg, err));
    ASSERT_TRUE(argFromJson(nlohmann::json(3), op->arg, arg, err));
    // The target reference is empty and nothing else in the binding names A, so invoke() has to
    // find the Probe through the type.
    OpBinding b{Ref<Component>(), false, type, op, arg};
    EXPECT_TRUE(b.invoke());
    EXPECT_EQ(eng.scene().find("A")->getComponent<Probe>()->count, 3);
    EXPECT_FALSE(parseCall("Probe.Nothing", type, op, err));
    EXPECT_FALSE(parseCall("Nobody.Add", type, op, err));
}

TEST_F(Data, RulesOverAWholeComponentAreCheckedOnTheFinishedValues) {
    std::string err;
    // A is nested in P to show that the rule's message carries the full path, "P/A"; the whole
    // text is compared, not just a part.
    EXPECT_FALSE(load(R"({"objects":[{"name":"P","children":[{"name":"A","components":[{"type":"Span","lo":3,"hi":1}]}]}]})", err));
    EXPECT_EQ(err, "Fixture.json: object 'P/A': component 'Span': field 'hi': must not be below lo (3), got 1");
    // An instance's override can mend what its template leaves wrong: the rule sees the result.
    ASSERT_TRUE(eng.scenes().templates().addFromText("Narrow", R"({"name":"Narrow","components":[{"type":"Span","lo":2}]})", err)) << err;
    // The template sets lo to 2 and leaves hi at 0, yet adding it succeeds because the rule is not
    // applied there. The override under "." reaches the instance's root and sets hi to 2, and 2 >=
    // 2 holds. Without it, the next load compares 0 with 2 and fails.
    EXPECT_TRUE(load(R"({"objects":[{"template":"Narrow","name":"N","overrides":{".":{"components":{"Span":{"hi":2}}}}}]})", err)) << err;
    EXPECT_FALSE(load(R"({"objects":[{"template":"Narrow","name":"N"}]})", err));
    EXPECT_NE(err.find("object 'N': component 'Span': field 'hi': must not be below lo (2), got 0"), std::string::npos) << err;
}

// Widen and Narrow have the same pointer type, so the name can only come from comparing the
// pointer's value with the registered ones. The result is the same "Type.Operation" text that
// parseCall takes.
TEST_F(Data, AnOperationIsNamedByItsRegistration) {
    EXPECT_EQ(callName(&Span::Widen), "Span.Widen");
    EXPECT_EQ(callName(&Span::Narrow), "Span.Narrow");
    EXPECT_EQ(callName(&Probe::SetLabel), "Probe.SetLabel");
    const TypeInfo* type;
    const OpInfo* op;
    std::string err;
    ASSERT_TRUE(parseCall("Span.Widen", type, op, err)) << err;
    EXPECT_TRUE(opCalls(*op, &Span::Widen));
    EXPECT_FALSE(opCalls(*op, &Span::Narrow));
    // A pointer to a member of another class must give a plain no, although the parameters and
    // result match.
    EXPECT_FALSE(opCalls(*op, &Probe::Bump)) << "same signature, another class";
}
