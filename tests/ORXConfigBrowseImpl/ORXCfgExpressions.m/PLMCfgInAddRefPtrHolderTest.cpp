/*
 * Checks a value holder that keeps one counted reference to a COM-style object and can stand as a
 * value in the engine. Model objects from an in-memory session expose their reference counts,
 * which the tests compare before, during and after the life of holders, copies and clones. Further
 * tests cover equality and hashing by pointer, the engine's type checks, and the text form with
 * forced failures.
 */
#include "PLMCfgInAddRefPtrHolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>

#include "ORXCfgMemSession.h"
#include "ORXRefPtr.h"
#include "PLMCfgInObjectPtr.h"

namespace {

// Two counted modeler objects; RefCount() includes the session's reference.
struct Objects {
  // Declared before the model pointers and initialised before the constructor body, which needs
  // the session to add the models. The model pointers are plain and hold no reference of their
  // own.
  ORXRefPtr<ORXCfgMemSession> session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXCfgMemModel* model = nullptr;
  ORXCfgMemModel* other = nullptr;
  Objects() {
    EXPECT_EQ(session->AddModel("M", ORXPLMID("plm:M"), model), S_OK);
    EXPECT_EQ(session->AddModel("N", ORXPLMID("plm:N"), other), S_OK);
  }
  IUnknown* Model() const { return model->Identity(); }
  IUnknown* Other() const { return other->Identity(); }
};

// Computes the expected hash from the 8 bytes of the pointer value itself, hence the address of
// the parameter; the object pointed to is not read. The probe only gives access to the hash
// function, so holding null is enough.
unsigned int PointerHash(const void* in_pointer) {
  PLMCfgInAddRefPtrHolder probe(nullptr);
  return probe.BinHashFunc(reinterpret_cast<const char*>(&in_pointer), 8);
}

}  // namespace

TEST(PLMCfgInAddRefPtrHolder, EachHolderOwnsOneReference) {
  Objects o;
  // Counts are compared with these starting values, so the tests do not depend on how many
  // references the session setup leaves.
  const unsigned long start = o.model->RefCount();
  const unsigned long otherStart = o.other->RefCount();
  {
    // Inside this block the model's count climbs to start + 4: holder, copy, assigned and one
    // clone. Leaving it destroys all of them, which must bring the count back to start.
    PLMCfgInAddRefPtrHolder holder(o.Model());
    EXPECT_EQ(o.model->RefCount(), start + 1);
    PLMCfgInAddRefPtrHolder copy(holder);
    EXPECT_EQ(o.model->RefCount(), start + 2);

    PLMCfgInAddRefPtrHolder assigned(o.Other());
    assigned = holder;  // the reference moves from the other object to the model
    EXPECT_EQ(o.model->RefCount(), start + 3);
    EXPECT_EQ(o.other->RefCount(), otherStart);
    PLMCfgInAddRefPtrHolder& self = assigned;
    assigned = self;
    // Self-assignment must neither gain nor lose a reference, so the count stays at start + 3.
    EXPECT_EQ(o.model->RefCount(), start + 3);
    EXPECT_EQ(assigned.GetIUnknown(), o.Model());

    // A clone in caller storage allocates nothing and is destroyed explicitly.
    alignas(PLMCfgInAddRefPtrHolder) char storage[sizeof(PLMCfgInAddRefPtrHolder)];
    PLMCfgInObjectVal& placed = holder.clone(storage);
    EXPECT_EQ(static_cast<void*>(&placed), static_cast<void*>(storage));
    EXPECT_EQ(o.model->RefCount(), start + 4);
    // Called through the base type, the destructor must still reach the holder's own to release
    // the reference. There is no delete, because the bytes belong to the local array.
    placed.~PLMCfgInObjectVal();
    EXPECT_EQ(o.model->RefCount(), start + 3);

    // The caller owns what cloneNew returns, here through the unique_ptr.
    std::unique_ptr<PLMCfgInObjectVal> heap(holder.cloneNew());
    EXPECT_EQ(o.model->RefCount(), start + 4);
    EXPECT_EQ(heap->equals(holder), 1);
  }
  EXPECT_EQ(o.model->RefCount(), start);
  EXPECT_EQ(o.other->RefCount(), otherStart);

  // A holder of nothing takes and gives nothing, also when assigned over.
  PLMCfgInAddRefPtrHolder empty(nullptr);
  {
    PLMCfgInAddRefPtrHolder holder(o.Model());
    // Assigning the empty holder releases the model, taking the count from start + 1 back to
    // start.
    holder = empty;
    EXPECT_EQ(o.model->RefCount(), start);
    EXPECT_EQ(holder.GetIUnknown(), nullptr);
  }
  EXPECT_EQ(o.model->RefCount(), start);
}

TEST(PLMCfgInAddRefPtrHolder, EqualityAndHashFollowThePointerAlone) {
  Objects o;
  // The model reaches IUnknown through two interfaces, and each cast path gives a different
  // address for the same object. The comparison with viaDictionary below depends on that
  // difference.
  auto* asModel = static_cast<IUnknown*>(static_cast<ORXICfgModel*>(o.model));
  auto* asDictionary = static_cast<IUnknown*>(static_cast<ORXICfgDictionary*>(o.model));
  ASSERT_NE(asModel, asDictionary);

  const PLMCfgInAddRefPtrHolder a(asModel), b(asModel), viaDictionary(asDictionary), other(o.Other());
  const PLMCfgInAddRefPtrHolder null1(nullptr), null2(nullptr);
  EXPECT_EQ(a.equals(b), 1);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_EQ(a.hash(), PointerHash(asModel));
  // The holder does not normalise: two interface pointers of one object differ.
  EXPECT_EQ(a.equals(viaDictionary), 0);
  EXPECT_EQ(a.equals(other), 0);
  EXPECT_EQ(null1.equals(null2), 1);
  // Null is hashed like any other pointer value, not treated as a special case.
  EXPECT_EQ(null1.hash(), PointerHash(nullptr));
  EXPECT_EQ(a.equals(null1), 0);

  // Another engine value over the very same pointer is not equal, either way.
  const PLMCfgInPtrHolder plain(asModel);
  EXPECT_EQ(a.equals(plain), 0);
  EXPECT_EQ(plain.equals(a), 0);
}

TEST(PLMCfgInAddRefPtrHolder, EngineTypeAcceptsHoldersOnly) {
  const PLMCfgInAddRefPtrHolder holder(nullptr);
  const PLMCfgInObjectPtr pointer(static_cast<PLMCfgInObject*>(nullptr));
  EXPECT_STREQ(PLMCfgInAddRefPtrHolder::sType()->GetName(), "PLMCfgInAddRefPtrHolder");
  EXPECT_EQ(PLMCfgInAddRefPtrHolder::sType()->GetParent(), PLMCfgInObjectVal::sType());
  EXPECT_EQ(holder.dType(), PLMCfgInAddRefPtrHolder::sType());
  // A successful cast gives back the address of the same object, while a value of another engine
  // type gives null.
  EXPECT_EQ(PLMCfgInAddRefPtrHolder::cast(holder), &holder);
  EXPECT_NE(PLMCfgInAddRefPtrHolder::isObjectOfThisType(holder), 0);
  EXPECT_EQ(PLMCfgInAddRefPtrHolder::cast(pointer), nullptr);
  EXPECT_EQ(PLMCfgInAddRefPtrHolder::isObjectOfThisType(pointer), 0);
}

TEST(PLMCfgInAddRefPtrHolder, TextIsThePLMIdentifierOrEmpty) {
  Objects o;
  const unsigned long start = o.model->RefCount();
  // The temporary holder dies at the end of the statement, so its reference is gone before the
  // final count is read.
  EXPECT_EQ(PLMCfgInAddRefPtrHolder(o.Model()).toString().str(), "plm:M");
  EXPECT_EQ(PLMCfgInAddRefPtrHolder(nullptr).toString().str(), "");
  o.model->FailOn("GetPLMID", E_FAIL);
  EXPECT_EQ(PLMCfgInAddRefPtrHolder(o.Model()).toString().str(), "");
  // Cleared so that the next failure is tested alone, with GetPLMID working again.
  o.model->ClearFailures();
  // The text is empty as well when the object refuses this interface, so the failure does not
  // reach the caller as an error.
  o.model->FailOn("QueryInterface:ORXBaseUnknown", E_NOINTERFACE);
  EXPECT_EQ(PLMCfgInAddRefPtrHolder(o.Model()).toString().str(), "");
  // An unchanged count shows that the failing paths also gave back each reference they took.
  EXPECT_EQ(o.model->RefCount(), start);
}
