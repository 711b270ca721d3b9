/*
 * Turns each cargo pulled from the storage's cargo zone into a walking robot. The pull event is
 * followed only while the component is enabled; its handler creates, places and registers the
 * robot, then announces it. Robots from elsewhere are announced through the same event by
 * NotifyRobotActivated, which does nothing without a storage.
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
        // Remembered so that OnDisable detaches from this very zone, even if cargoZone has been
        // reassigned since.
        subscribed_ = zone;
        zone->OnCargoPulledEvent.Subscribe(this, [this](CargoZone&, ICargo& cargo) { OnCargoPulled(cargo); });
    }
}

void StorageZone::OnDisable() {
    if (CargoZone* zone = subscribed_.get())
        zone->OnCargoPulledEvent.UnsubscribeAll(this);
    subscribed_.reset();
}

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
        // A copy without a Robot is removed, so a failed pull leaves no stray object behind.
        if (!robot)
            world().Destroy(copy);
    }
    if (!robot)
        // Thrown so that the storage zone keeps its count: the figure was not turned into a robot.
        throw std::logic_error("ROBOT STORAGE (" + sceneObject().path() + "): robotTemplate has no Robot");
    robot->transform().SetPosition(position);
    robot->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    robot->SetBehavior<RoboBehaviorWalk>();
    RobotsRegister::RegisterRobot(*robot);
    // Raised last, so listeners get a robot already placed, walking and registered.
    OnRobotActivatedEvent.Raise(*this, *robot);
}
