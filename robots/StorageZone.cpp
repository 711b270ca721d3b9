/*
 * Turns each cargo pulled from the linked zone into a robot on the same spot. The robot is placed,
 * set walking and registered before the event announces it, so listeners receive it complete. If
 * no robot can be made, the cargo is pushed back instead and nothing is announced.
 */
#include "robots/StorageZone.h"

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "production/CargoZone.h"
#include "robots/Robot.h"
#include "robots/RobotsRegister.h"

void StorageZone::Reflect(engine::FieldList<StorageZone>& f) {
    f.Add("cargoZone", &StorageZone::cargoZone).Add("robotTemplate", &StorageZone::robotTemplate);
}

void StorageZone::Awake() {
    instance = this;
}

void StorageZone::OnEnable() {
    if (CargoZone* zone = cargoZone.get()) {
        // Remembered so that OnDisable unsubscribes from this very zone, even if cargoZone has
        // been pointed elsewhere meanwhile.
        subscribed_ = zone;
        zone->OnCargoPulledEvent.Subscribe(this, [this](CargoZone&, ICargo& cargo) { OnCargoPulled(cargo); });
    }
}

void StorageZone::OnDisable() {
    if (CargoZone* zone = subscribed_.get())
        zone->OnCargoPulledEvent.UnsubscribeAll(this);
    subscribed_.reset();
}

// Only raises the event: placing and registering the robot stay with the caller. Without a storage
// nothing happens.
void StorageZone::NotifyRobotActivated(Robot& robot) {
    if (StorageZone* storage = instance.get())
        storage->OnRobotActivatedEvent.Raise(*storage, robot);
}

void StorageZone::OnCargoPulled(ICargo& cargo) {
    const glm::vec3 position = cargo.transform().position();
    engine::SceneObject* root = robotTemplate.get();
    Robot* robot = nullptr;
    if (root) {
        engine::SceneObject& copy = world().Instantiate(*root, nullptr);
        robot = copy.GetComponent<Robot>();
        if (!robot)
            world().Destroy(copy);
    }
    // Reached both without a template and with one lacking a Robot, whose copy is already
    // destroyed; root tells the two apart in the message.
    if (!robot) {
        PutBack(cargo, root ? "robotTemplate " + root->name() + " has no Robot" : "robotTemplate is not set");
        return;
    }
    robot->transform().SetPosition(position);
    robot->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    robot->SetBehavior<RoboBehaviorWalk>();
    RobotsRegister::RegisterRobot(*robot);
    OnRobotActivatedEvent.Raise(*this, *robot);
}

void StorageZone::PutBack(ICargo& figure, const std::string& why) {
    // The zone has already emptied the slot and counts the pull once this listener returns: pushing
    // the figure back (counted) leaves both what is held and the saved count as they were.
    CargoZone* zone = cargoZone.get();
    try {
        // Thrown inside the try so that a missing zone and a failed push share one handler.
        if (!zone)
            throw std::logic_error("no cargoZone");
        figure.Activate();
        zone->PushCargo(figure);
    } catch (const std::exception& e) {
        // Undoes the Activate above, since the figure found no slot to stand in.
        figure.Deactivate();
        engine::LogError("ROBOT STORAGE (" + sceneObject().path() + "): " + why +
                             "; the figure could not go back either: " + e.what(),
                         this);
        return;
    }
    engine::LogError("ROBOT STORAGE (" + sceneObject().path() + "): " + why + "; the figure stays in storage",
                     this);
}
