/*
 * Lists the material fields open to reflection; instanceName_ is left out, so field-by-field
 * copying skips it.
 */
#include "engine/Material.h"

#include "engine/Reflection.h"

namespace engine {

void Material::Reflect(FieldList<Material>& f) {
    f.Add("color", &Material::color)
        .Add("texture", &Material::texture)
        .Add("mainTextureOffset", &Material::mainTextureOffset);
}

} // namespace engine
