#pragma once
// Light forward declarations for headers that declare `static void Reflect(engine::FieldList<T>&)`;
// only the source file that defines it needs engine/Reflection.h.
namespace engine {
template <class T> class FieldList;
}
