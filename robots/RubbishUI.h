#pragma once
#include "economy/PoolMono.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/TemplateRef.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <unordered_map>

class Rubbish;
class RubbishIncome;
class RubbishProgressBar;

// The rubbish feedback: a pooled progress bar over every pile being cleaned and a pooled income
// pop-up over every emptied pile. Its transform is the parent of both.
class RubbishUI : public engine::Component {
public:
    static inline engine::Ref<RubbishUI> instance;
    static constexpr int POOL_COUNT = 5;

    engine::TemplateRef progressBarTemplate;
    engine::TemplateRef incomeTemplate;

    static void Reflect(engine::FieldList<RubbishUI>& f);

    // nullptr when the template was unusable.
    Kelvane::Utils::PoolMono<RubbishProgressBar>* barsPool() const { return barsPool_.get(); }
    Kelvane::Utils::PoolMono<RubbishIncome>* fxIncomePool() const { return fxIncomePool_.get(); }

    void ConnectRubbishToUI(Rubbish& rubbish);
    // Detaches the pile's bar; nothing happens for a pile without one.
    void Disconnect(Rubbish& rubbish);
    void ShowIncome(const std::string& income, glm::vec3 position);
    // The bar attached to the pile, or nullptr.
    RubbishProgressBar* BarOf(const Rubbish& rubbish) const;
    std::size_t connectedCount() const { return connectedMap_.size(); }

    void Awake() override;

private:
    // Keyed by the pile itself, not by where it stands: two piles at one spot each keep their bar.
    struct Connection {
        engine::Ref<Rubbish> rubbish;
        engine::Ref<RubbishProgressBar> bar;
    };
    std::unordered_map<const Rubbish*, Connection> connectedMap_;
    std::unique_ptr<Kelvane::Utils::PoolMono<RubbishIncome>> fxIncomePool_;
    std::unique_ptr<Kelvane::Utils::PoolMono<RubbishProgressBar>> barsPool_;
};
