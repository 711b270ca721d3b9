#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/TemplateRef.h"

#include <string>

class CargoZone;
class ICargo;
class Robot;

// The robot storage: a cargo zone whose items are robot figures. Each figure pulled from it (a
// click on its slot) becomes a walking robot on its spot, registered with the robot register.
class StorageZone : public engine::Component {
public:
    // The last storage created.
    static inline engine::Ref<StorageZone> instance;

    engine::Event<StorageZone&, Robot&> OnRobotActivatedEvent;

    engine::Ref<CargoZone> cargoZone;
    engine::TemplateRef robotTemplate;

    static void Reflect(engine::FieldList<StorageZone>& f);

    // Raises the storage's event for a robot brought into play some other way (restored at start).
    static void NotifyRobotActivated(Robot& robot);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCargoPulled(ICargo& cargo);
    // A figure that could not become a robot goes back into the storage, with one error line.
    void PutBack(ICargo& figure, const std::string& why);
    engine::Ref<CargoZone> subscribed_;
};
