// The main window's commands: the menu bar, the two toolbar bands and the
// accelerator keys, each dispatching to the shell, and the check marks and
// greying the shell sets on them.
#include "app/qt/main_window.h"

#include "app/accelerators.h"
#include "app/menu_table.h"
#include "app/qt/command_icons.h"
#include "app/qt/qt_text.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace tessarine::app {

void MainWindow::buildMenus()
{
    for (const Menu& menu : tessarine::app::menuBar()) {
        QMenu* popup = QMainWindow::menuBar()->addMenu(toQt(menu.title));
        for (const MenuItem& entry : menu.items) {
            if (entry.command == 0) {
                popup->addSeparator();
                continue;
            }
            QString text = toQt(entry.text);
            if (!entry.keyHint.empty())
                text += '\t' + toQt(entry.keyHint);
            QAction* action = popup->addAction(text);
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checked);
            action->setEnabled(!entry.greyed);
            const int command = entry.command;
            // A check mark is the command's to set, not the click's.
            connect(action, &QAction::triggered, this, [this, action, command] {
                if (action->isCheckable())
                    action->setChecked(!action->isChecked());
                m_shell->dispatch(command);
            });
            // Kept in the window as well, so its keys work while the menu
            // bar is hidden by the show.
            addAction(action);
            m_actions.emplace(command, action);
        }
    }
}

void MainWindow::buildToolbars()
{
    for (int band = 0; band < 2; ++band) {
        if (band == 1)
            addToolBarBreak();
        auto* toolbar = new QToolBar(band == 0 ? "Scene" : "Keys", this);
        toolbar->setObjectName(band == 0 ? "band1" : "band2");
        toolbar->setIconSize(QSize(24, 24));
        toolbar->setFloatable(false);
        toolbar->setFocusPolicy(Qt::NoFocus);
        for (const ToolbarButton& button : toolbarBand(band)) {
            QAction* action = toolbar->addAction(commandIcon(button.icon), toQt(button.name));
            action->setToolTip(toQt(button.name));
            action->setData(button.command);
            const int command = button.command;
            connect(action, &QAction::triggered, this, [this, command] { m_shell->dispatch(command); });
        }
        addToolBar(Qt::TopToolBarArea, toolbar);
        m_toolbars.push_back(toolbar);
    }
}

void MainWindow::bindAccelerators()
{
    std::map<int, QList<QKeySequence>> keys;
    for (const Accelerator& accelerator : acceleratorTable())
        keys[accelerator.command].append(QKeySequence(toQt(accelerator.keys)));
    for (const auto& [command, sequences] : keys) {
        const auto menuAction = m_actions.find(command);
        if (menuAction != m_actions.end()) {
            menuAction->second->setShortcuts(sequences);
            continue;
        }
        // Keys without a menu item of their own.
        auto* action = new QAction(this);
        action->setShortcuts(sequences);
        const int id = command;
        connect(action, &QAction::triggered, this, [this, id] { m_shell->dispatch(id); });
        addAction(action);
        m_actions.emplace(command, action);
    }
}

std::vector<QAction*> MainWindow::commandActions(int command) const
{
    std::vector<QAction*> found;
    const auto [first, last] = m_actions.equal_range(command);
    for (auto entry = first; entry != last; ++entry)
        found.push_back(entry->second);
    return found;
}

void MainWindow::setChecked(int command, bool checked)
{
    const auto [first, last] = m_actions.equal_range(command);
    for (auto entry = first; entry != last; ++entry)
        if (entry->second->isCheckable())
            entry->second->setChecked(checked);
}

void MainWindow::setEnabled(int command, bool enabled)
{
    const auto [first, last] = m_actions.equal_range(command);
    for (auto entry = first; entry != last; ++entry)
        entry->second->setEnabled(enabled);
}

void MainWindow::toggleToolbar()
{
    for (QToolBar* toolbar : m_toolbars)
        toolbar->setVisible(!toolbar->isVisible());
}

} // namespace tessarine::app
