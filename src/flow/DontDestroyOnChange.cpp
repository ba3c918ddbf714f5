/*
 * Passes each created instance to the shared keep-first rule, with one class-wide reference.
 */
#include "flow/DontDestroyOnChange.h"

#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(DontDestroyOnChange) {}

Ref<DontDestroyOnChange> DontDestroyOnChange::kept_;

void DontDestroyOnChange::onCreated() { keepFirstInstance(kept_, *this); }

}  // namespace gr
