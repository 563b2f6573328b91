#include "platform/engine/ui/RectMask2D.h"

#include "platform/engine/registry/TypeBuilder.h"

// Nothing to set: it clips to its rectangle.
void RectMask2D::Describe(TypeBuilder<RectMask2D>&) {}
