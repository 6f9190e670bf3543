/*
 * Holds the table that binds a named control and event to a command, and the router that wires
 * that table into Qt. BindCommands walks the table, looks each control up in the window and passes
 * the binding to CommandRouter::Add. Add connects a Qt signal for clicks and text changes and adds
 * a context-menu action for menu rows. For the other events it records the command and installs
 * itself as an event filter. The filter maps raw mouse and key events to ControlEvents and runs
 * the matching command. Tooltips are built from the summaries of non-menu rows.
 */
#include "shell/command_map.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <map>
#include <utility>

#include "commands/edit_commands.h"
#include "commands/evaluate_selection.h"
#include "commands/find_commands.h"
#include "commands/load_commands.h"
#include "commands/run_commands.h"
#include "commands/source_map_commands.h"
#include "commands/toggle_utf8.h"
#include "commands/transform_commands.h"
#include "commands/ui_text.h"
#include "commands/unbundle_command.h"
#include "shell/form.h"
#include "shell/main_window.h"

namespace bramble {

std::span<const Binding> CommandMap() {
  using E = ControlEvent;
  using namespace control;
  // Static, so the span stays valid. Several rows may share a control with different events. A
  // null summary keeps a row out of the tooltip. Menu rows use summary as their caption and may
  // add a key.
  static const Binding kMap[] = {
      {kReadButton, E::kClicked, StartLoad, "单击：读取路径框中的文件或网址"},
      {kAddressBox, E::kEnterReleased, StartLoad, nullptr},
      {kAddressBox, E::kDoubleClicked, ClearAddress, nullptr},
      {kReadButton, E::kRightReleased, ClearCode, "右键松开：清空编辑器"},
      {kUtf8Box, E::kClicked, ToggleUtf8,
       "单击：勾选时把代码按 UTF-8 解码，取消勾选时转回 UTF-8 字节"},
      {kFindButton, E::kClicked, FindNext,
       "单击：查找下一个匹配（正则表达式），找完后从头开始"},
      {kFindBox, E::kEnterReleased, FindNext, nullptr},
      {kFindButton, E::kRightReleased, ResetFind, "右键松开：下次从头开始查找"},
      {kFindBox, E::kTextChanged, ResetFind, nullptr},
      {kFindBox, E::kDoubleClicked, ClearFindText, nullptr},
      {kFormatButton, E::kClicked, FormatCode, "单击：格式化代码"},
      {kFormatButton, E::kRightReleased, CompressCode, "右键松开：压缩代码"},
      {kUndoButton, E::kClicked, UndoEdit, "单击：撤销"},
      {kUndoButton, E::kRightReleased, RedoEdit, "右键松开：重做"},
      {kCopyCodeButton, E::kClicked, CopyCode, "单击：复制全部代码"},
      {kCopyCodeButton, E::kRightReleased, PasteCode,
       "右键松开：用剪贴板的文本替换全部代码"},
      {kUnpackButton, E::kClicked, UnpackCode,
       "单击：解密 eval(function(p,a,c,k,e,d)…) 代码"},
      {kUnpackButton, E::kRightReleased, PackCode,
       "右键松开：加密为 p,a,c,k,e,d 形式"},
      {kEvalButton, E::kClicked, EvaluateExpression,
       "单击：执行代码，再计算表达式"},
      {kExpressionBox, E::kEnterReleased, EvaluateExpression, nullptr},
      {kExpressionBox, E::kDoubleClicked, ClearExpression, nullptr},
      {kCopyExpressionButton, E::kClicked, CopyExpression, "单击：复制表达式"},
      {kCopyExpressionButton, E::kRightReleased, PasteExpression,
       "右键松开：粘贴到表达式"},
      {kExecuteButton, E::kClicked, ExecuteCode, "单击：执行编辑器中的代码"},
      {kEditor, E::kMenuChosen, EvaluateSelection, "求值所选", "Ctrl+E"},
      {kEditor, E::kMenuChosen, ReplaceAllEvaluated, "全部替换",
       "Ctrl+Shift+E"},
      {kEditor, E::kMenuChosen, UnminifyCode, "还原", "Ctrl+Shift+F"},
      {kEditor, E::kMenuChosen, UnbundleCode, "拆包", "Ctrl+Shift+B"},
      {kEditor, E::kMenuChosen, ShowOriginalSources, "原始文件",
       "Ctrl+Shift+M"},
  };
  return kMap;
}

// Turns the low-level events of the controls into control events.
class CommandRouter : public QObject {
 public:
  // Parented to the window, so Qt deletes the router with it.
  explicit CommandRouter(MainWindow& window)
      : QObject(&window), window_(window) {}

  void Add(QWidget* control, const Binding& binding) {
    // Only the function pointer is captured, so the lambdas do not refer to the binding.
    const Command command = binding.command;
    switch (binding.event) {
      case ControlEvent::kClicked:
        // The cast is unchecked: a kClicked row must name a button or the check box.
        connect(static_cast<QAbstractButton*>(control),
                &QAbstractButton::clicked, this,
                [this, command] { command(window_); });
        break;
      case ControlEvent::kTextChanged:
        // The cast is unchecked: a kTextChanged row must name a single-line box.
        connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, this,
                [this, command] { command(window_); });
        break;
      case ControlEvent::kMenuChosen: {
        // The control's actions are its context menu; their keys work while
        // it has the focus.
        auto* action = new QAction(QString::fromUtf8(binding.summary), control);
        // Without a key the item can only be chosen from the menu.
        if (binding.key != nullptr) {
          action->setShortcut(QKeySequence(QString::fromUtf8(binding.key)));
          // The key works only while the editor or a child has the focus, so it cannot fire from
          // another box.
          action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(action, &QAction::triggered, this,
                [this, command] { command(window_); });
        // Above the control's own items, which a separator begins.
        QAction* own_items = nullptr;
        for (QAction* existing : control->actions()) {
          if (existing->isSeparator()) {
            own_items = existing;
            break;
          }
        }
        // A null own_items appends the action. Otherwise each item goes just above the separator,
        // so menu rows keep their table order.
        control->insertAction(own_items, action);
        control->setContextMenuPolicy(Qt::ActionsContextMenu);
        break;
      }
      default:
        // One command per control and event: a second row with the same pair would replace the
        // first.
        filtered_[{control, binding.event}] = command;
        // A control with several filtered events, such as the address box's Enter and double
        // click, shares this filter; the map tells them apart.
        control->installEventFilter(this);
        break;
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto raised = ControlEventOf(watched, event);
    // Always returns false, so the control still handles every event itself.
    if (!raised) return false;
    const auto found = filtered_.find({watched, *raised});
    // Events on controls or of kinds not in the map are passed over.
    if (found != filtered_.end()) found->second(window_);
    return false;
  }

 private:
  static std::optional<ControlEvent> ControlEventOf(QObject* watched,
                                                    QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* widget = static_cast<QWidget*>(watched);
        // The release counts only inside the widget, so a right press dragged off the button
        // before release runs nothing.
        if (mouse->button() == Qt::RightButton &&
            widget->rect().contains(mouse->position().toPoint())) {
          return ControlEvent::kRightReleased;
        }
        return std::nullopt;
      }
      case QEvent::MouseButtonDblClick:
        // Only a left double click counts.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          return ControlEvent::kDoubleClicked;
        }
        return std::nullopt;
      case QEvent::KeyRelease: {
        // A held key repeats its release on X11: only the real one counts.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The main Return key and the keypad Enter both count, and modifiers are not checked.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !key->isAutoRepeat()) {
          return ControlEvent::kEnterReleased;
        }
        return std::nullopt;
      }
      default:
        return std::nullopt;
    }
  }

  MainWindow& window_;
  // Filled by Add for right releases, double clicks and Enter releases, keyed by control and
  // event.
  std::map<std::pair<QObject*, ControlEvent>, Command> filtered_;
};

CommandRouter* BindCommands(MainWindow& window) {
  auto* router = new CommandRouter(window);
  std::map<QWidget*, QStringList> tips;
  for (const Binding& binding : CommandMap()) {
    QWidget* control = window.Control(binding.control);
    // A control the window lacks is skipped, along with its tooltip line.
    if (control == nullptr) continue;
    router->Add(control, binding);
    // Menu summaries are captions, so they stay out of tooltips.
    if (binding.summary != nullptr &&
        binding.event != ControlEvent::kMenuChosen) {
      tips[control].append(QString::fromUtf8(binding.summary));
    }
  }
  // A button with both a click and a right release gets two lines, in table order, joined by a
  // line feed.
  for (auto& [control, lines] : tips) control->setToolTip(lines.join('\n'));
  return router;
}

}  // namespace bramble
