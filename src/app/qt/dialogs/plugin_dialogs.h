#pragma once
// What the plug-in host draws for plug-ins, in Qt: the settings form (one
// row a field: a number box, a colour button, a file field with "Browse")
// and the preview window that renders the texture as often as it repaints.

#include "plugins/plugin_user_interface.h"

class QWidget;

namespace tessarine::app {

class QtPluginUserInterface final : public plugins::PluginUserInterface {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }

    bool showForm(std::string_view title, std::vector<plugins::PluginFormField>& fields) override;
    void showPreview(std::string_view title, const engine::TexturePtr& texture,
                     const std::function<void(float time)>& renderAt) override;

private:
    QWidget* owner() const;

    QWidget* m_owner = nullptr;
};

} // namespace tessarine::app
