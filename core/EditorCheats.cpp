/*
 * Lists no fields of its own for a scene to fill.
 */
#include "core/EditorCheats.h"

#include "engine/Reflection.h"

void EditorCheats::Reflect(engine::FieldList<EditorCheats>&) {}
