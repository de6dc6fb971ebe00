#include "app/qt/dialogs/object_properties_dialog.h"

#include "app/dialogs/named_materials.h"
#include "app/dialogs/swatch.h"
#include "app/editor_shell.h"
#include "app/object_properties_command.h"
#include "app/qt/dialogs/dialog_parts.h"
#include "app/qt/dialogs/picture_chooser.h"
#include "app/qt/dialogs/swatch_widget.h"
#include "app/qt/qt_text.h"
#include "app/qt/qt_user_interface.h"
#include "scene/scene_context.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace tessarine::app {
namespace {

// Names from scenes made on Windows may be in its code page, which no
// QString holds: a field the user left as it was shown gives back the
// bytes it was shown from.
std::string editedText(const QLineEdit* edit, const std::string& shown)
{
    const QString text = edit->text();
    return text == toQt(shown) ? shown : text.toStdString();
}

// A colour shown beside its ">>" button, in the dialog's fixed layout.
SwatchWidget* swatchNamed(const QString& name, QWidget* parent)
{
    auto* swatch = new SwatchWidget(parent);
    swatch->setObjectName(name);
    swatch->setFixedSize(44, 20);
    return swatch;
}

// The dialog itself, over the state it edits in place.
class WrapDialog final : public QDialog {
public:
    WrapDialog(QWidget* owner, scene::SceneContext& context, scene::SceneObject& object,
               storage::MaterialList& materials, dialogs::PictureDialogs& pictures, dialogs::ObjectPropertiesState& state);

    void reject() override
    {
        dialogs::cancelObjectProperties(m_state);
        QDialog::reject();
    }

private:
    QLineEdit* field(const QString& name);
    QPushButton* button(const QString& text, const QString& name, std::function<void()> rule);
    QHBoxLayout* fieldRow(std::initializer_list<std::pair<const char*, QLineEdit*>> fields);
    QWidget* objectColumn();
    QWidget* textureColumn();
    QWidget* wrapColumn();

    // The widgets from the state, and the state from the widgets.
    void showState();
    void readState();
    // What a repaint of the old dialog did: the swatches and the power as
    // the record holds it. Qt repaints a field without its dialog, so this
    // runs where the dialog was uncovered: as it opens and after each of
    // its buttons.
    void repaintRules();
    // Every button: the widgets into the state, the rule, the state back.
    void act(const std::function<void()>& rule);
    void ok();

    scene::SceneContext& m_context;
    scene::SceneObject& m_object;
    storage::MaterialList& m_materials;
    dialogs::PictureDialogs& m_pictures;
    dialogs::ObjectPropertiesState& m_state;

    QLineEdit* m_fileName = nullptr;
    SwatchWidget* m_colorSwatch = nullptr;
    SwatchWidget* m_emissiveSwatch = nullptr;
    SwatchWidget* m_specularSwatch = nullptr;
    SwatchWidget* m_transparentSwatch = nullptr;
    QLineEdit* m_power = nullptr;
    std::array<QLineEdit*, 3> m_rotationAxis{};
    QLineEdit* m_rotationSpeed = nullptr;
    QCheckBox* m_useTexture = nullptr;
    QComboBox* m_textureSource = nullptr;
    QLineEdit* m_textureFile = nullptr;
    QCheckBox* m_useAlpha = nullptr;
    QRadioButton* m_alphaSame = nullptr;
    QRadioButton* m_alphaOther = nullptr;
    QLineEdit* m_alphaFile = nullptr;
    QCheckBox* m_invertAlpha = nullptr;
    QCheckBox* m_transparentColor = nullptr;
    QButtonGroup* m_wrapMethod = nullptr;
    QLineEdit* m_tileU = nullptr;
    QLineEdit* m_tileV = nullptr;
    QLineEdit* m_originU = nullptr;
    QLineEdit* m_originV = nullptr;
    QCheckBox* m_moveTexture = nullptr;
    QLineEdit* m_moveX = nullptr;
    QLineEdit* m_moveY = nullptr;
    std::array<QLineEdit*, 3> m_wrapOrigin{};
    std::array<QLineEdit*, 3> m_wrapDirection{};
    std::array<QLineEdit*, 3> m_wrapUp{};
    QListWidget* m_materialNames = nullptr;
};

WrapDialog::WrapDialog(QWidget* owner, scene::SceneContext& context, scene::SceneObject& object,
                       storage::MaterialList& materials, dialogs::PictureDialogs& pictures,
                       dialogs::ObjectPropertiesState& state)
    : QDialog(owner), m_context(context), m_object(object), m_materials(materials), m_pictures(pictures),
      m_state(state)
{
    setObjectName("WRAPDLG");
    setWindowTitle("Object Properties");
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    columns->addWidget(objectColumn());
    columns->addWidget(textureColumn());
    columns->addWidget(wrapColumn());
    layout->addLayout(columns);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* okButton = new QPushButton("OK", this);
    okButton->setObjectName("ok");
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    auto* cancelButton = new QPushButton("Cancel", this);
    cancelButton->setObjectName("cancel");
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    showState();
    repaintRules();
}

QLineEdit* WrapDialog::field(const QString& name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaximumWidth(72);
    return edit;
}

QPushButton* WrapDialog::button(const QString& text, const QString& name, std::function<void()> rule)
{
    QPushButton* push = namedButton(this, text, name);
    connect(push, &QPushButton::clicked, this, [this, rule = std::move(rule)] {
        if (rule)
            act(rule);
    });
    return push;
}

QHBoxLayout* WrapDialog::fieldRow(std::initializer_list<std::pair<const char*, QLineEdit*>> fields)
{
    auto* row = new QHBoxLayout;
    for (const auto& [caption, edit] : fields) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
    }
    row->addStretch(1);
    return row;
}

QWidget* WrapDialog::objectColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* object = new QGridLayout;
    object->addWidget(new QLabel("Object file name", this), 0, 0, 1, 2);
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName("fileName");
    m_fileName->setReadOnly(true);
    m_fileName->setMinimumWidth(220);
    object->addWidget(m_fileName, 1, 0);
    object->addWidget(button("Swap with", "swapWith", [this] { dialogs::swapMesh(m_context, m_object, m_state); }), 1,
                      1);
    layout->addLayout(object);

    auto* colors = new QGridLayout;
    const auto colorRow = [this, colors](int row, const char* caption, const char* name, SwatchWidget*& swatch,
                                         dialogs::PropertyColor which) {
        colors->addWidget(new QLabel(caption, this), row, 0);
        swatch = swatchNamed(QString(name) + "Swatch", this);
        colors->addWidget(swatch, row, 1);
        colors->addWidget(button(">>", QString(name) + "Button",
                                 [this, which] { dialogs::choosePropertyColor(m_state, m_context.colorChooser, which); }),
                          row, 2);
    };
    colorRow(0, "Object Color", "color", m_colorSwatch, dialogs::PropertyColor::object);
    colorRow(1, "Emissive", "emissive", m_emissiveSwatch, dialogs::PropertyColor::emissive);
    colorRow(2, "Specular", "specular", m_specularSwatch, dialogs::PropertyColor::specular);
    auto* powerLabel = new QLabel("Power", this);
    m_power = field("power");
    powerLabel->setBuddy(m_power);
    colors->addWidget(powerLabel, 3, 0);
    colors->addWidget(m_power, 3, 1, 1, 2);
    // Every change of the text is the power at once, as the record keeps it.
    connect(m_power, &QLineEdit::textChanged, this,
            [this](const QString& text) { dialogs::editPower(m_state, text.toStdString()); });
    colors->setColumnStretch(3, 1);
    layout->addLayout(colors);

    auto* rotation = new QGroupBox("Rotation Vector", this);
    auto* rotationLayout = new QGridLayout(rotation);
    const std::array<const char*, 3> axes{"X - Axis", "Y - Axis", "Z - Axis"};
    const std::array<const char*, 3> axisNames{"rotationX", "rotationY", "rotationZ"};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        m_rotationAxis[axis] = field(axisNames[axis]);
        auto* label = new QLabel(axes[axis], this);
        label->setBuddy(m_rotationAxis[axis]);
        rotationLayout->addWidget(label, int(axis), 0);
        rotationLayout->addWidget(m_rotationAxis[axis], int(axis), 1);
    }
    rotationLayout->addWidget(new QLabel("(-1 to 1)", this), 0, 2, 3, 1);
    m_rotationSpeed = field("rotationSpeed");
    auto* speedLabel = new QLabel("Speed (degrees)", this);
    speedLabel->setBuddy(m_rotationSpeed);
    rotationLayout->addWidget(speedLabel, 3, 0);
    rotationLayout->addWidget(m_rotationSpeed, 3, 1);
    layout->addWidget(rotation);

    auto* materials = new QGroupBox("Materials", this);
    auto* materialsLayout = new QHBoxLayout(materials);
    m_materialNames = new QListWidget(this);
    m_materialNames->setObjectName("materials");
    m_materialNames->setSelectionMode(QAbstractItemView::SingleSelection);
    materialsLayout->addWidget(m_materialNames, 1);
    auto* commands = new QGridLayout;
    commands->addWidget(
        button("Add", "addMaterial", [this] { dialogs::addNamedMaterial(m_state, m_materials, m_context.ui); }), 0, 0);
    commands->addWidget(
        button("Delete", "deleteMaterial", [this] { dialogs::deleteNamedMaterial(m_state, m_materials, m_context.ui); }),
        0, 1);
    commands->addWidget(
        button("Delete All", "deleteAllMaterials", [this] { dialogs::deleteAllNamedMaterials(m_state, m_materials); }),
        1, 0);
    commands->addWidget(button("Apply", "applyMaterial",
                               [this] {
                                   dialogs::applyNamedMaterial(m_state, m_materials, m_context.scene, m_context.ui);
                               }),
                        1, 1);
    commands->addWidget(
        button("Rename", "renameMaterial", [this] { dialogs::renameNamedMaterial(m_state, m_materials, m_context.ui); }),
        2, 0);
    commands->addWidget(
        button("Merge", "mergeMaterials", [this] { dialogs::mergeMaterialFile(m_state, m_materials, m_context.ui); }), 2,
        1);
    commands->addWidget(
        button("Load ", "loadMaterials", [this] { dialogs::loadMaterialFile(m_state, m_materials, m_context.ui); }), 3, 0);
    commands->addWidget(
        button("Save", "saveMaterials", [this] { dialogs::saveMaterialFile(m_state, m_materials, m_context.ui); }), 3, 1);
    commands->setRowStretch(4, 1);
    materialsLayout->addLayout(commands);
    layout->addWidget(materials, 1);
    return column;
}

QWidget* WrapDialog::textureColumn()
{
    auto* box = new QGroupBox("Texture", this);
    auto* layout = new QVBoxLayout(box);
    m_useTexture = new QCheckBox(" Use Texture Settings", this);
    m_useTexture->setObjectName("useTexture");
    layout->addWidget(m_useTexture);
    m_textureSource = new QComboBox(this);
    m_textureSource->setObjectName("textureSource");
    layout->addWidget(m_textureSource);

    // A picture's field with ">>" (the chooser) and "Show" (the viewer).
    using PictureField = std::string dialogs::ObjectPropertiesState::*;
    const auto fileRow = [this, layout](QLineEdit*& edit, const char* name, PictureField picture,
                                        std::function<void()> browse) {
        auto* row = new QHBoxLayout;
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMinimumWidth(200);
        row->addWidget(edit, 1);
        row->addWidget(button(">>", QString(name) + "Browse", std::move(browse)));
        row->addWidget(button("Show", QString(name) + "Show", [this, picture] {
            dialogs::showPictureFile(m_context, m_pictures, m_state.*picture);
        }));
        layout->addLayout(row);
    };
    fileRow(m_textureFile, "textureFile", &dialogs::ObjectPropertiesState::textureFile,
            [this] { dialogs::browseTexture(m_state, m_pictures); });

    m_useAlpha = new QCheckBox("Use Alpha Channel", this);
    m_useAlpha->setObjectName("useAlpha");
    layout->addWidget(m_useAlpha);
    m_alphaSame = new QRadioButton("Use same texture for alpha channel", this);
    m_alphaSame->setObjectName("alphaSame");
    m_alphaOther = new QRadioButton("Use other texture (BW)", this);
    m_alphaOther->setObjectName("alphaOther");
    auto* alphaFrom = new QButtonGroup(this);
    alphaFrom->addButton(m_alphaSame);
    alphaFrom->addButton(m_alphaOther);
    layout->addWidget(m_alphaSame);
    layout->addWidget(m_alphaOther);
    fileRow(m_alphaFile, "alphaFile", &dialogs::ObjectPropertiesState::alphaFile,
            [this] { dialogs::browseAlpha(m_state, m_pictures); });
    m_invertAlpha = new QCheckBox("Invert (BW)", this);
    m_invertAlpha->setObjectName("invertAlpha");
    layout->addWidget(m_invertAlpha);

    auto* transparent = new QHBoxLayout;
    m_transparentColor = new QCheckBox("Texture Transp.Color", this);
    m_transparentColor->setObjectName("transparentColor");
    connect(m_transparentColor, &QCheckBox::toggled, this, [this](bool checked) {
        act([this, checked] { dialogs::setTransparentColorUsed(m_state, checked); });
    });
    transparent->addWidget(m_transparentColor);
    m_transparentSwatch = swatchNamed("transparentSwatch", this);
    transparent->addWidget(m_transparentSwatch);
    transparent->addWidget(button(">>", "transparentButton",
                                  [this] { dialogs::chooseTransparentColor(m_state, m_context); }));
    transparent->addStretch(1);
    layout->addLayout(transparent);
    layout->addStretch(1);
    return box;
}

QWidget* WrapDialog::wrapColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* method = new QGroupBox("Wrap Method", this);
    m_wrapMethod = new QButtonGroup(this);
    auto* kinds = new QHBoxLayout(method);
    const std::array<std::pair<const char*, std::uint32_t>, 4> wraps{{{"Flat", scene::wrapFlat},
                                                                      {"Cylinder", scene::wrapCylinder},
                                                                      {"Sphere", scene::wrapSphere},
                                                                      {"Chrome", scene::wrapChrome}}};
    for (const auto& [caption, id] : wraps) {
        auto* radio = new QRadioButton(caption, this);
        radio->setObjectName(QString("wrap%1").arg(id));
        m_wrapMethod->addButton(radio, int(id));
        kinds->addWidget(radio);
    }
    kinds->addStretch(1);
    layout->addWidget(method);

    auto* grid = new QGridLayout;
    int row = 0;
    const auto addRow = [grid, &row](QWidget* caption, QHBoxLayout* fields) {
        grid->addWidget(caption, row, 0);
        grid->addLayout(fields, row, 1);
        ++row;
    };
    m_tileU = field("tileU");
    m_tileV = field("tileV");
    addRow(new QLabel("Tile Texture", this), fieldRow({{"U", m_tileU}, {"V", m_tileV}}));
    m_originU = field("originU");
    m_originV = field("originV");
    addRow(new QLabel("Texture Origin", this), fieldRow({{"U", m_originU}, {"V", m_originV}}));
    m_moveTexture = new QCheckBox("Move Texture", this);
    m_moveTexture->setObjectName("moveTexture");
    m_moveX = field("moveX");
    m_moveY = field("moveY");
    addRow(m_moveTexture, fieldRow({{"X", m_moveX}, {"Y", m_moveY}}));
    const auto vectorRow = [this, &addRow](const char* caption, const char* name, std::array<QLineEdit*, 3>& edits) {
        for (std::size_t axis = 0; axis < 3; ++axis)
            edits[axis] = field(QString("%1%2").arg(name).arg(QChar("XYZ"[axis])));
        addRow(new QLabel(caption, this), fieldRow({{"X", edits[0]}, {"Y", edits[1]}, {"Z", edits[2]}}));
    };
    vectorRow("Origin", "wrapOrigin", m_wrapOrigin);
    vectorRow("Z- Axis", "wrapDirection", m_wrapDirection);
    vectorRow("Y- Axis ", "wrapUp", m_wrapUp);
    layout->addLayout(grid);
    layout->addStretch(1);
    return column;
}

void WrapDialog::showState()
{
    const dialogs::ObjectPropertiesState& state = m_state;
    const auto text = [](QLineEdit* edit, const std::string& value) { edit->setText(toQt(value)); };
    m_fileName->setText(toQt(state.fileName));
    {
        const QSignalBlocker blocker(m_power);
        text(m_power, state.power);
    }
    for (std::size_t axis = 0; axis < 3; ++axis) {
        text(m_rotationAxis[axis], state.rotationAxis[axis]);
        text(m_wrapOrigin[axis], state.wrapOrigin[axis]);
        text(m_wrapDirection[axis], state.wrapDirection[axis]);
        text(m_wrapUp[axis], state.wrapUp[axis]);
    }
    text(m_rotationSpeed, state.rotationSpeed);
    m_useTexture->setChecked(state.useTexture);
    m_textureSource->clear();
    for (const dialogs::TextureSource& source : state.textureSources)
        m_textureSource->addItem(toQt(source.name), source.value);
    m_textureSource->setCurrentIndex(int(state.textureSource));
    text(m_textureFile, state.textureFile);
    m_useAlpha->setChecked(state.useAlpha);
    (state.alphaFromSame ? m_alphaSame : m_alphaOther)->setChecked(true);
    text(m_alphaFile, state.alphaFile);
    m_invertAlpha->setChecked(state.invertAlpha);
    if (QAbstractButton* wrap = m_wrapMethod->button(int(state.wrapType))) {
        wrap->setChecked(true);
    } else if (QAbstractButton* checked = m_wrapMethod->checkedButton()) {
        // A kind read from a file that is none of the four: no button is
        // checked, and OK keeps the kind as it was.
        m_wrapMethod->setExclusive(false);
        checked->setChecked(false);
        m_wrapMethod->setExclusive(true);
    }
    text(m_tileU, state.tileU);
    text(m_tileV, state.tileV);
    text(m_originU, state.originU);
    text(m_originV, state.originV);
    m_moveTexture->setChecked(state.moveTexture);
    text(m_moveX, state.moveX);
    text(m_moveY, state.moveY);
    {
        const QSignalBlocker blocker(m_transparentColor);
        m_transparentColor->setChecked(state.transparentColor);
    }
    const QSignalBlocker blocker(m_materialNames);
    m_materialNames->clear();
    for (const std::string& name : state.materials)
        m_materialNames->addItem(toQt(name));
    if (state.selectedMaterial && *state.selectedMaterial < state.materials.size())
        m_materialNames->setCurrentRow(int(*state.selectedMaterial));
}

void WrapDialog::readState()
{
    dialogs::ObjectPropertiesState& state = m_state;
    const auto read = [](const QLineEdit* edit, std::string& value) { value = editedText(edit, value); };
    read(m_power, state.power);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        read(m_rotationAxis[axis], state.rotationAxis[axis]);
        read(m_wrapOrigin[axis], state.wrapOrigin[axis]);
        read(m_wrapDirection[axis], state.wrapDirection[axis]);
        read(m_wrapUp[axis], state.wrapUp[axis]);
    }
    read(m_rotationSpeed, state.rotationSpeed);
    state.useTexture = m_useTexture->isChecked();
    state.textureSource = std::size_t(std::max(m_textureSource->currentIndex(), 0));
    read(m_textureFile, state.textureFile);
    state.useAlpha = m_useAlpha->isChecked();
    state.alphaFromSame = m_alphaSame->isChecked();
    read(m_alphaFile, state.alphaFile);
    state.invertAlpha = m_invertAlpha->isChecked();
    if (const int wrap = m_wrapMethod->checkedId(); wrap >= 0)
        state.wrapType = std::uint32_t(wrap);
    read(m_tileU, state.tileU);
    read(m_tileV, state.tileV);
    read(m_originU, state.originU);
    read(m_originV, state.originV);
    state.moveTexture = m_moveTexture->isChecked();
    read(m_moveX, state.moveX);
    read(m_moveY, state.moveY);
    state.transparentColor = m_transparentColor->isChecked();
    const QList<QListWidgetItem*> selected = m_materialNames->selectedItems();
    if (selected.isEmpty())
        state.selectedMaterial.reset();
    else
        state.selectedMaterial = std::size_t(m_materialNames->row(selected.constFirst()));
}

void WrapDialog::repaintRules()
{
    const dialogs::PropertySwatches swatches = dialogs::repaintObjectProperties(m_state);
    m_colorSwatch->setColor(swatches.color);
    m_emissiveSwatch->setColor(swatches.emissive);
    m_specularSwatch->setColor(swatches.specular);
    m_transparentSwatch->setColor(swatches.transparentColor);
    const QSignalBlocker blocker(m_power);
    m_power->setText(toQt(m_state.power));
}

void WrapDialog::act(const std::function<void()>& rule)
{
    readState();
    rule();
    showState();
    repaintRules();
}

void WrapDialog::ok()
{
    readState();
    // Refused (a tile above 3000): the dialog stays as the user left it.
    if (dialogs::acceptObjectProperties(m_state))
        accept();
}

} // namespace

void QtObjectPropertiesDialog::exec(dialogs::ObjectPropertiesState& state)
{
    WrapDialog dialog(m_owner, m_context, m_object, m_materials, m_pictures, state);
    dialog.exec();
}

void installObjectPropertiesDialog(EditorShell& shell, QtUserInterface& ui, QWidget* owner)
{
    scene::SceneContext& scene = shell.sceneContext();
    storage::MaterialList& materials = shell.program().materials;
    auto pictures = std::make_shared<QtPictureDialogs>(ui, scene.environment);
    installObjectPropertiesCommand(shell.commands(), scene, materials,
                                   [owner, &scene, &materials, pictures](scene::SceneObject& object) {
                                       return std::make_unique<QtObjectPropertiesDialog>(owner, scene, object,
                                                                                         materials, *pictures);
                                   });
}

} // namespace tessarine::app
