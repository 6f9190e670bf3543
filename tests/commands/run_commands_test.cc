/*
 * Drives the script window through its buttons, key releases and clipboard, and checks the output
 * box's lines and the editor's selection that the execute (执行) and evaluate (eval) commands leave
 * behind. Each test sets code with SetCode and an expression with SetExpression, then clicks a
 * button. It reads results through NewOutputLines, which within one test gives every line written
 * so far, or through LinesSinceLastLook, which slices off the lines already seen. Evaluating first
 * executes the editor's code, so one evaluation can write a success or error line before its
 * value. Names declared by one run stay visible to later runs, which several tests build on.
 */
#include "commands/run_commands.h"

#include <QClipboard>
#include <QGuiApplication>

#include "commands/editor_text.h"
#include "host/script_host.h"
#include "shell/program_main.h"
#include "tests/shell/window_fixture.h"

namespace bramble {
namespace {

using Lines = std::vector<std::string>;

// Adds button shortcuts and an incremental view of the output to the shared window fixture.
class RunCommandsTest : public WindowTest {
 protected:
  void Execute() { QTest::mouseClick(&Button("btn_执行"), Qt::LeftButton); }
  void Evaluate() { QTest::mouseClick(&Button("btn_eval"), Qt::LeftButton); }
  // Converts the editor's bytes to UTF-8 so the result can be compared with the UTF-8 literals in
  // these tests.
  std::string Code() { return BytesToEditorUtf8(GetEditorText(editor())); }
  // The output lines written since the last call.
  Lines LinesSinceLastLook() {
    const Lines all = NewOutputLines();
    // The slice relies on the output only growing between calls; if the list were shorter than
    // seen_, the start iterator would lie past the end.
    Lines fresh(all.begin() + static_cast<long>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }

 private:
  // Counts the lines already returned; gtest builds a new fixture for each test, so every test
  // starts at zero.
  size_t seen_ = 0;
};

// With no code, execution writes nothing at all, not even the success line, while evaluation still
// writes its value.
TEST_F(RunCommandsTest, EmptyEditorRunsNothing) {
  Execute();
  EXPECT_EQ(NewOutputLines(), Lines{});
  SetExpression("1+1");
  Evaluate();
  EXPECT_EQ(NewOutputLines(), Lines{"==> 2"});
}

TEST_F(RunCommandsTest, SuccessLineThenValue) {
  // The code uses CRLF line ends, as the editor's text does elsewhere in these tests.
  SetCode("var greeting = '你好';\r\nfunction twice(s) { return s + s; }");
  SetExpression("twice(greeting)");
  Evaluate();
  EXPECT_EQ(NewOutputLines(), (Lines{"==> 加载成功！", "==> 你好你好"}));
  SetExpression("");
  Evaluate();  // an empty expression only executes
  // The last line is the success line, so no value line follows an empty expression.
  EXPECT_EQ(NewOutputLines().back(), "==> 加载成功！");
}

TEST_F(RunCommandsTest, ExecutionErrorIsReportedAndSelectedThenValueFollows) {
  SetCode("var ok = 1;\r\n  var broken = ;");
  SetExpression("1 + 1");
  Evaluate();
  // The failed execution does not stop the evaluation: its error line comes first and the value
  // follows.
  EXPECT_EQ(NewOutputLines(),
            (Lines{"==> 第2行，第15列，Execution出现错误，expected expression, "
                   "got ';'",
                   "==> 2"}));
  // Line 2 starts at byte 13; six characters from its column 15.
  EXPECT_EQ(Selection(), std::make_pair(13L + 15, 13L + 15 + 1));
}

TEST_F(RunCommandsTest, EvalErrorSelectsAtTheExpressionsPlaceInTheEditor) {
  SetCode("var x = 1;\r\nvar y = 2;");
  SetExpression("x;\n  nosuch");
  Evaluate();
  EXPECT_EQ(NewOutputLines(),
            (Lines{"==> 加载成功！",
                   "==> 第2行，第2列，Eval出现错误，nosuch is not defined"}));
  EXPECT_EQ(Selection(), std::make_pair(14L, 20L));
}

TEST_F(RunCommandsTest, SelectionCountsCharactersAndIsClippedAtTheEnd) {
  // Three Chinese characters are nine bytes in the editor's UTF-8.
  SetCode("s = '中文字'; s.a.b");
  Execute();
  EXPECT_EQ(NewOutputLines(),
            (Lines{"==> 第1行，第11列，Execution出现错误，s.a is undefined"}));
  // Column 11 counts characters, and the three Chinese characters before it take nine bytes rather
  // than three, so the start is byte 17, not 11.
  const long start = 5 + 9 + 3;  // "s = '", three characters, "'; "
  EXPECT_EQ(Selection(), std::make_pair(start, start + 5));  // text ends
}

TEST_F(RunCommandsTest, ErrorPlacesOutsideTheCodeAreHandled) {
  struct Case {
    const char* line;
    const char* column;
    std::pair<long, long> selection;
  };
  SetCode("abcdefgh\r\nij");
  const Case cases[] = {
      {"1", "0", {0, 6}},    // first line, column 0: the first six bytes
      {"0", "2", {2, 8}},    // line 0 takes 0 as its start
      {"2", "1", {11, 12}},  // clipped at the end of the text
      {"1", "99", {12, 12}},
  };
  for (const Case& c : cases) {
    // The selection is reset before each case, so a call that selected nothing would show the old
    // 3..3 and fail the check.
    editor().send(SCI_SETSEL, 3, 3);
    SelectErrorLocation(window(), c.line, c.column);
    EXPECT_EQ(Selection(), c.selection) << c.line << ":" << c.column;
  }
  editor().send(SCI_SETSEL, 3, 3);
  // Neither call may move the selection: one names a line the text lacks, the other a column
  // before the line's start.
  SelectErrorLocation(window(), "9", "0");   // no such line: nothing
  SelectErrorLocation(window(), "0", "-1");  // before the start: nothing
  EXPECT_EQ(Selection(), std::make_pair(3L, 3L));
}

TEST_F(RunCommandsTest, EnterReleasedEvaluatesWhateverTheModifiers) {
  SetExpression("6*7");
  for (auto modifiers : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                         Qt::AltModifier}) {
    QTest::keyRelease(&window().expression_box(), Qt::Key_Return, modifiers);
  }
  // Together with the four Return releases this makes five evaluations; the release of A must add
  // none.
  QTest::keyRelease(&window().expression_box(), Qt::Key_Enter);  // keypad
  QTest::keyRelease(&window().expression_box(), Qt::Key_A);      // not Enter
  // A held Enter repeats its release: only the real release counts.
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier,
                   QString(), /*autorep=*/true);
  // The release is sent directly so that its autorepeat flag is set, and it must not count as a
  // sixth evaluation.
  QCoreApplication::sendEvent(&window().expression_box(), &repeat);
  // Exactly five values: four Return releases, each with different modifiers, plus the keypad
  // Enter.
  EXPECT_EQ(NewOutputLines(), Lines(5, "==> 42"));
}

// The copy button copies on a left click and pastes on a right release; a double click in the box
// empties it.
TEST_F(RunCommandsTest, ExpressionBoxClearCopyAndPaste) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  SetExpression("a + 中");
  QTest::mouseClick(&Button("btn_复制表达式"), Qt::LeftButton);
  EXPECT_EQ(clipboard->text().toStdString(), "a + 中");
  QTest::mouseDClick(&window().expression_box(), Qt::LeftButton);
  EXPECT_EQ(window().expression_box().text(), "");
  // The right release pastes and does not click (which would copy).
  clipboard->setText("pasted");
  RightRelease(Button("btn_复制表达式"));
  EXPECT_EQ(window().expression_box().text(), "pasted");
  EXPECT_EQ(clipboard->text(), "pasted");
  // Released away from the button: nothing.
  SetExpression("kept");
  RightRelease(Button("btn_复制表达式"), QPoint(-20, -20));
  EXPECT_EQ(window().expression_box().text(), "kept");
  // An empty clipboard pastes an empty text, which empties the box too.
  clipboard->clear();
  RightRelease(Button("btn_复制表达式"));
  EXPECT_EQ(window().expression_box().text(), "");
  SetExpression("");
  // Copying an empty expression leaves the clipboard empty as well.
  QTest::mouseClick(&Button("btn_复制表达式"), Qt::LeftButton);
  EXPECT_EQ(clipboard->text(), "");
}

TEST_F(RunCommandsTest, NamespaceGrowsWithEachRun) {
  // The var survives between runs, so the counter reaches 3: two executions and the one that
  // evaluation runs first.
  SetCode("var runs = (typeof runs === 'number' ? runs : 0) + 1;");
  Execute();
  Execute();
  SetExpression("runs");
  Evaluate();  // executes a third time first
  EXPECT_EQ(NewOutputLines().back(), "==> 3");
}

TEST_F(RunCommandsTest, MemoryHogIsReportedAndTheWindowCarriesOn) {
  // However slow the machine, the memory stop ends this script: the time
  // limit is moved out of its way, and put back after.
  window().host().SetTimeLimit(std::chrono::minutes(30));
  SetCode(
      "var hog = [];\r\n"
      "while (true) hog.push(new Uint8Array(32 << 20).fill(1));");
  Execute();
  window().host().SetLibraryWork(false);  // the user's limits again
  const Lines lines = NewOutputLines();
  // Exactly one line: the memory error stands alone, with no success line after it.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("第2行"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("memory"), std::string::npos) << lines[0];
  // Drops the arrays the failed run left in the shared namespace before the window is used again.
  SetCode("hog = null;");
  SetExpression("'still here'");
  Evaluate();
  EXPECT_EQ(NewOutputLines().back(), "==> still here");
}

// Each case: `first` is executed, then `code` with 执行 and with 计算.
struct RerunCase {
  // Names the case in failure messages.
  const char* what;
  const char* first;
  const char* code;
  const char* expression;
  Lines lines;  // after the first execution's line
};

TEST_F(RunCommandsTest, TopLevelDeclarationsRunAgainAndTheLaterOneWins) {
  const std::string ok = "==> 加载成功！";
  const RerunCase cases[] = {
      {"let",
       "let reLet = 41; const reLetF = () => reLet + 1;",
       "let reLet = 41; const reLetF = () => reLet + 1;",
       "reLetF()",
       {ok, ok, "==> 42"}},
      {"const",
       "const reConst = {v: 'c'};",
       "const reConst = {v: 'c'};",
       "reConst.v",
       {ok, ok, "==> c"}},
      {"class",
       "class ReK { v() { return 'k'; } }",
       "class ReK { v() { return 'k'; } }",
       "new ReK().v()",
       {ok, ok, "==> k"}},
      {"later wins",
       "let reWin = 1; const reWinF = () => reWin;",
       "let reWin = 2; const reWinF = () => reWin * 10;",
       "reWinF()",
       {ok, ok, "==> 20"}},
      {"let over a var",
       "var reMixed = 'var';",
       "let reMixed = 'let';",
       "reMixed",
       {ok, ok, "==> let"}},
      {"var accumulates",
       "var reVar = (typeof reVar === 'number' ? reVar : 0) + 1;",
       "var reVar = (typeof reVar === 'number' ? reVar : 0) + 1;",
       "reVar",
       {ok, ok, "==> 3"}},
      {"function",
       "function reFn() { return 1; }",
       "function reFn() { return 2; }",
       "reFn()",
       {ok, ok, "==> 2"}},
      {"error after a re-run",
       "let reErr = {};",
       "let reErr = {};\r\n  reErr.a.b;",
       "typeof reErr",
       {"==> 第2行，第2列，Execution出现错误，reErr.a is undefined",
        "==> 第2行，第2列，Execution出现错误，reErr.a is undefined",
        "==> object"}},
      {"redeclaration within one script",
       "let reTwice = 1;",
       "let reTwice = 2;\r\nlet reTwice = 3;",
       "reTwice",
       {"==> 第2行，第4列，Execution出现错误，redeclaration of let reTwice",
        "==> 第2行，第4列，Execution出现错误，redeclaration of let reTwice",
        "==> 1"}},
      {"redeclaration in eval'd code runs once",
       "let reEv = 1;",
       "console.log('ran'); (0, eval)('var reEv = 2;');",
       "reEv",
       {"==> ran",
        "==> 第1行，第0列，Execution出现错误，redeclaration of let reEv",
        "==> ran",
        "==> 第1行，第0列，Execution出现错误，redeclaration of let reEv",
        "==> 1"}},
      {"a name no namespace may declare",
       "var reKept = 'kept';",
       "let undefined = 1;",
       "reKept",
       {"==> 第1行，第0列，Execution出现错误，redeclaration of "
        "non-configurable global property undefined",
        "==> 第1行，第0列，Execution出现错误，redeclaration of "
        "non-configurable global property undefined",
        "==> kept"}},
  };
  // Each case executes twice and then evaluates, which executes a third time; so a script's own
  // lines, such as the "ran" from console.log, appear once for each of these executions.
  for (const RerunCase& c : cases) {
    SetCode(c.first);
    Execute();
    // The first run must succeed, or the later lines would not test a re-run.
    EXPECT_EQ(LinesSinceLastLook().back(), ok) << c.what;
    SetCode(c.code);
    SetExpression(c.expression);
    Execute();
    Evaluate();
    EXPECT_EQ(LinesSinceLastLook(), c.lines) << c.what;
  }
  // The error's place is selected in the re-run code too: line 2, column 2.
  SetCode("let reErr = {};\r\n  reErr.a.b;");
  Execute();
  EXPECT_EQ(Selection(), std::make_pair(17L + 2, 17L + 2 + 6));
}

TEST_F(RunCommandsTest, ARedeclarationStartsTheNamespaceAfresh) {
  SetCode("var reOld = 1; let reFresh = 1;");
  Execute();
  SetCode("let reFresh = 2;");
  SetExpression("typeof reOld + ' ' + reFresh");
  Evaluate();
  // The success line of the re-run and an undefined reOld show that the namespace was replaced
  // rather than added to: the earlier var is gone.
  EXPECT_EQ(NewOutputLines(),
            (Lines{"==> 加载成功！", "==> 加载成功！", "==> undefined 2"}));
}

TEST_F(RunCommandsTest, PackAndUnpackWorkBesideTheUsersLexicalNames) {
  // The packer's own top-level names, declared by the user with let.
  const std::string code = "let a = 'mine'; const num = 2; class encode {}";
  SetCode(code);
  Execute();
  // A right release packs the code into the eval(function(p,a,c,k,e,d){ form and writes no output
  // line; a left click then unpacks it.
  RightRelease(Button("btn_eval解密"));
  EXPECT_EQ(Code().rfind("eval(function(p,a,c,k,e,d){", 0), 0u) << Code();
  QTest::mouseClick(&Button("btn_eval解密"), Qt::LeftButton);
  EXPECT_EQ(Code(), code);
  SetExpression("a + num");
  Evaluate();
  // The 解密 line comes from unpacking; each 加载成功 comes from an execution, the second being the one
  // run before the value is evaluated.
  EXPECT_EQ(NewOutputLines(),
            (Lines{"==> 加载成功！", "==> 解密：1 段 p,a,c,k,e,d",
                   "==> 加载成功！", "==> mine2"}));
}

TEST_F(RunCommandsTest, ConsoleWritesStringsAsTheyAreAndValuesInPlainForm) {
  struct Case {
    const char* args;
    const char* line;
  };
  const Case cases[] = {
      {"'hi', 1 + 1", "hi 2"},
      {"'中文', '  spaced  '", "中文   spaced  "},
      {"1.5, -0, NaN, 1e21, 10n, true, null, undefined",
       "1.5 -0 NaN 1e+21 10n true null undefined"},
      {"[1, 2], {a: 1}, [], {}", "[1, 2] {a: 1} [] {}"},
      {"[1, 'two', [3, [4, [5]]]]", "[1, 'two', [3, [4, […]]]]"},
      {"[1, , 3], new Uint8Array([7, 8]), new Uint8Array(0)",
       "[1, empty, 3] Uint8Array(2) [7, 8] Uint8Array(0) []"},
      {"{'b-c': 'it\\'s', 2: 'y', get g() { return 1; }, f() {}}",
       "{2: 'y', 'b-c': 'it\\'s', g: (...), f: ƒ f()}"},
      {"new (class Pt { constructor() { this.x = 1; } })()", "Pt {x: 1}"},
      {"(() => { const o = {n: 1}; o.self = o; return o; })()",
       "{n: 1, self: [Circular]}"},
      {"new TypeError('bad'), /a+b/gi, Symbol('s'), new Date(0)",
       "TypeError: bad /a+b/gi Symbol(s) 1970-01-01T00:00:00.000Z"},
      {"new Map([[1, 2]]), new Set(), new Proxy({}, {get() { throw 1; }})",
       "Map(1) {…} Set(0) {} Proxy {}"},
      {"function f(x) { return x; }", "function f(x) { return x; }"},
      {"", ""},
  };
  // Each logged line is followed by the execution's success line, so the two are read together.
  for (const Case& c : cases) {
    SetCode(std::string("console.log(") + c.args + ");");
    Execute();
    EXPECT_EQ(LinesSinceLastLook(),
              (Lines{std::string("==> ") + c.line, "==> 加载成功！"}))
        << c.args;
  }
  // Of a long array or object only the first hundred members show.
  std::string elements, members;
  // Builds the expected first hundred members, each followed by ", ", before the ellipsis that
  // stands for the rest.
  for (int i = 0; i < 100; ++i) {
    elements += std::to_string(i) + ", ";
    members += std::to_string(i) + ": " + std::to_string(i) + ", ";
  }
  // The array of five million shows that formatting stops at a hundred members however many exist;
  // the object made from 101 elements exceeds the hundred by exactly one.
  SetCode(
      "const big = Array.from({length: 5e6}, (_, i) => i);\r\n"
      "console.log(big, Object.assign({}, big.slice(0, 101)));");
  Execute();
  EXPECT_EQ(
      LinesSinceLastLook(),
      (Lines{"==> [" + elements + "…] {" + members + "…}", "==> 加载成功！"}));
}

TEST_F(RunCommandsTest, ConsoleLinesComeInCallOrderBeforeTheResultLine) {
  SetCode(
      "console.log('log'); console.info('info'); console.warn('warn');\r\n"
      "const { error: err } = console; err('error'); console.debug('debug');");
  SetExpression("console.log('in eval'), 'value'");
  Evaluate();
  EXPECT_EQ(LinesSinceLastLook(),
            (Lines{"==> log", "==> info", "==> warn", "==> error", "==> debug",
                   "==> 加载成功！", "==> in eval", "==> value"}));
  SetCode("console.log('first');\r\nnull.x;");
  SetExpression("console.log('then'), nosuchname");
  Evaluate();
  EXPECT_EQ(LinesSinceLastLook(),
            (Lines{"==> first",
                   "==> 第2行，第0列，Execution出现错误，null has no "
                   "properties",
                   "==> then",
                   "==> 第1行，第21列，Eval出现错误，nosuchname is not "
                   "defined"}));
}

TEST_F(RunCommandsTest, ConsoleKeepsAThousandLinesPerCommandAndCountsTheRest) {
  SetCode("for (let i = 0; i < 100000; i++) console.log(i);");
  Execute();
  Lines lines = LinesSinceLastLook();
  // A thousand lines shown, one counting the other 99000, and the success line: 1002.
  ASSERT_EQ(lines.size(), 1002u);
  EXPECT_EQ(lines[0], "==> 0");
  EXPECT_EQ(lines[999], "==> 999");
  EXPECT_EQ(lines[1000], "==> 另有99000行console输出未显示");
  EXPECT_EQ(lines[1001], "==> 加载成功！");
  // Execution and evaluation share one command's bound.
  SetCode("for (let i = 0; i < 1500; i++) console.log(i);");
  SetExpression("console.log('over'), 'value'");
  Evaluate();
  lines = LinesSinceLastLook();
  // Execution shows 1000 of its 1500 lines and counts 500; the evaluation's single log already
  // falls past the shared bound and is counted as 1.
  ASSERT_EQ(lines.size(), 1004u);
  EXPECT_EQ(lines[1000], "==> 另有500行console输出未显示");
  EXPECT_EQ(lines[1001], "==> 加载成功！");
  EXPECT_EQ(lines[1002], "==> 另有1行console输出未显示");
  EXPECT_EQ(lines[1003], "==> value");
  // A long line is cut; long lines reach the bound on their size sooner.
  SetCode("console.log('x'.repeat(25000));");
  Execute();
  // 25000 characters are cut to the first 10000, and the note counts the 15000 left out.
  EXPECT_EQ(LinesSinceLastLook(), (Lines{"==> " + std::string(10000, 'x') +
                                             "…（另有15000个字符未显示）",
                                         "==> 加载成功！"}));
  SetCode("for (let i = 0; i < 1000; i++) console.log('y'.repeat(10000));");
  Execute();
  lines = LinesSinceLastLook();
  ASSERT_EQ(lines.size(), 29u);  // 27 lines of 10,000 bytes pass 256 KB
  EXPECT_EQ(lines[26], "==> " + std::string(10000, 'y'));
  // 26 lines make 260000 bytes, still under 256 KB (262144); the 27th passes it, so the remaining
  // 1000 - 27 = 973 are counted.
  EXPECT_EQ(lines[27], "==> 另有973行console输出未显示");
  // The next command starts a new bound.
  SetCode("console.log('again');");
  Execute();
  EXPECT_EQ(LinesSinceLastLook(), (Lines{"==> again", "==> 加载成功！"}));
}

// The bounds are on console output only: a value the user asked for shows
// whole, however long, and the box scrolls to its end.
TEST_F(RunCommandsTest, AnEvaluatedValueOfSeveralMegabytesShowsWhole) {
  ScintillaEditBase& box = window().output_box();
  // The expectation starts from whatever the box already holds, so each round appends to it.
  std::string expected = OutputBytes();
  for (int bits : {20, 23}) {
    SetExpression("'x'.repeat(1 << " + std::to_string(bits) + ")");
    Evaluate();
    // Every output line ends in CRLF in the box.
    expected += "==> " + std::string(size_t{1} << bits, 'x') + "\r\n";
    ASSERT_EQ(box.send(SCI_GETLENGTH), static_cast<long>(expected.size()));
    // EXPECT_TRUE on == keeps gtest from printing megabytes of both strings when they differ; the
    // length check above catches most mismatches first.
    EXPECT_TRUE(OutputBytes() == expected) << bits;
    EXPECT_EQ(box.send(SCI_GETCURRENTPOS), box.send(SCI_GETLENGTH));
    // The screen line of the end, counted from the lines' own wrapping, is
    // on screen.
    const long last = box.send(SCI_GETLINECOUNT) - 1;
    long end_row = 0;
    // Adding the wrap counts of all the lines before the last gives the screen row on which the
    // last line starts.
    for (long line = 0; line < last; ++line) {
      end_row += box.send(SCI_WRAPCOUNT, line);
    }
    // More than a thousand rows means the value really did wrap far below the first screen, so the
    // scroll check below means something.
    EXPECT_GT(end_row, 1000) << bits;
    const long top = box.send(SCI_GETFIRSTVISIBLELINE);
    EXPECT_LE(top, end_row) << bits;
    // The end's row must fall within the visible rows [top, top + lines on screen).
    EXPECT_LT(end_row, top + box.send(SCI_LINESONSCREEN)) << bits;
  }
}

}  // namespace
}  // namespace bramble
