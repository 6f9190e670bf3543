#include "shell/main_window.h"

#include <ScintillaEditBase.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <string>

#include "commands/output_log.h"
#include "commands/ui_text.h"
#include "shell/code_editor.h"
#include "shell/command_map.h"
#include "shell/form.h"
#include "shell/instance_number.h"
#include "shell/layout.h"
#include "shell/program_main.h"

namespace bramble {
namespace {

constexpr char kWelcome[] = "欢迎使用Brambleworkshop,作者：Zelv";

// The form gives the check box little room: its caption gets a smaller font
// where the default one would be cut off.
QCheckBox* CreateCheckBox(const QString& caption, int width, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
  QFont font = box->font();
  while (box->sizeHint().width() > width && font.pointSizeF() > 6) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    box->setFont(font);
  }
  return box;
}

QWidget* CreateControl(const ControlSpec& spec, QWidget* parent) {
  const QString caption = spec.caption ? Caption(spec.caption) : QString();
  switch (spec.kind) {
    case ControlKind::kLabel:
      return new QLabel(caption, parent);
    case ControlKind::kLineEdit:
      return new QLineEdit(parent);
    case ControlKind::kCheckBox:
      return CreateCheckBox(caption, spec.width, parent);
    case ControlKind::kButton: {
      auto* button = new QPushButton(caption, parent);
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
    case ControlKind::kCodeEditor:
      return CreateCodeEditor(parent);
    case ControlKind::kOutputBox:
      return CreateOutputBox(parent);
  }
  return nullptr;
}

}  // namespace

MainWindow::MainWindow() {
  setWindowTitle(Caption(kDesignCaption));
  setAutoFillBackground(true);
  CreateControls();
  resize(kMinimumWidth, kMinimumHeight);
  MoveToScreenCentre();
  router_ = BindCommands(*this);
  RunCreatedEvent();
}

ScriptHost& MainWindow::host() const { return GlobalHost(); }

MainWindow::~MainWindow() = default;

void MainWindow::CreateControls() {
  for (const ControlSpec& spec : Form()) {
    QWidget* control = CreateControl(spec, this);
    control->setObjectName(QString::fromUtf8(spec.name));
    control->setGeometry(spec.left, spec.top, spec.width, spec.height);
    if (spec.kind != ControlKind::kLabel)
      control->setFocusPolicy(Qt::StrongFocus);
  }
  editor_ = findChild<ScintillaEditBase*>(QString::fromUtf8(control::kEditor));
  address_box_ = findChild<QLineEdit*>(QString::fromUtf8(control::kAddressBox));
  utf8_box_ = findChild<QCheckBox*>(QString::fromUtf8(control::kUtf8Box));
  find_box_ = findChild<QLineEdit*>(QString::fromUtf8(control::kFindBox));
  expression_box_ =
      findChild<QLineEdit*>(QString::fromUtf8(control::kExpressionBox));
  output_box_ =
      findChild<ScintillaEditBase*>(QString::fromUtf8(control::kOutputBox));
}

void MainWindow::RunCreatedEvent() {
  NumberInstance(*this);
  SetUpMainWindow(*this);
  AppendOutput(*this, TextFromUtf8(kWelcome));
}

QWidget* MainWindow::Control(std::string_view name) const {
  return findChild<QWidget*>(
      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
      Qt::FindDirectChildrenOnly);
}

QSize MainWindow::OuterSize() const { return frameGeometry().size(); }

void MainWindow::SetOuterSize(int width, int height) {
  const QSize frame = frameGeometry().size() - geometry().size();
  resize(width - frame.width(), height - frame.height());
}

// The form's size is the outer size, frame included, which is known only
// once the window is on the screen.
void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  SetOuterSize(kMinimumWidth, kMinimumHeight);
  MoveToScreenCentre();
}

void MainWindow::MoveToScreenCentre() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  // For a window, move() places the frame.
  move(area.x() + (area.width() - kMinimumWidth) / 2,
       area.y() + (area.height() - kMinimumHeight) / 2);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isMinimized()) return;
  LayOutControls(*this);
}

namespace {

constexpr int kLineNumberMarginWidth = 40;
// The digits the margin's 40 pixels show in the editor's font.
constexpr size_t kDigitsIn40Pixels = 5;

// A text of more lines than five digits number (a formatted bundle has
// hundreds of thousands) widens the line-number margin to fit its last
// number, so that no number loses its first digit; a shorter text gives the
// 40 pixels back.
void FitLineNumberMargin(ScintillaEditBase& editor) {
  const size_t digits = std::to_string(editor.send(SCI_GETLINECOUNT)).size();
  sptr_t width = kLineNumberMarginWidth;
  if (digits > kDigitsIn40Pixels) {
    const std::string widest(digits, '9');
    // Scintilla keeps 3 pixels between a number and the text; 2 more keep
    // the first digit off the margin's edge.
    constexpr int kPadding = 5;
    width = editor.send(SCI_TEXTWIDTH, STYLE_LINENUMBER,
                        reinterpret_cast<sptr_t>(widest.c_str())) +
            kPadding;
  }
  if (editor.send(SCI_GETMARGINWIDTHN, 0) != width) {
    editor.send(SCI_SETMARGINWIDTHN, 0, width);
  }
}

}  // namespace

void SetUpMainWindow(MainWindow& window) {
  ScintillaEditBase& editor = window.editor();
  editor.send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
  editor.send(SCI_SETMARGINWIDTHN, 0, kLineNumberMarginWidth);
  editor.send(SCI_STYLESETFORE, 41, 0L);
  QObject::connect(&editor, &ScintillaEditBase::linesAdded, &editor,
                   [&editor] { FitLineNumberMargin(editor); });
  window.address_box().setFocus();
}

}  // namespace bramble
