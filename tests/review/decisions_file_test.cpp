// Tests of reading and checking a decisions file against a table, for both
// programs: each separator, a byte-order mark, CR LF, quoted fields holding
// separators and quotes, columns in another order, extra columns and empty
// lines, then each kind of error with the line it is reported on; and the
// planned decisions taken through the decision model as the keys take them.
#include "review/decisions_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/review/review_tables.h"

namespace {

using namespace review_test;

// Positions 1-6; NameNumbers run backwards. "Baker" and "baker" differ only
// in capitals.
std::vector<TestEntry> sixNames() {
  // Number n stands at position 7 - n, so code that mixes up number and position picks another
  // name: number 5 is "Baker" at position 2, while position 5 is "Dunn". The count of 0 for "Cole"
  // matters to the last test, where acting on the name must leave it 0.
  return {{"Adams", 6, 3}, {"Baker", 5, 2}, {"baker", 4, 1},
          {"Cole", 3, 0},  {"Dunn", 2, 4},  {"Eve", 1, 1}};
}

// A plan as text: "LINE kind NUMBER[>TARGET][=TEXT]" a decision.
std::vector<std::string> planText(const DecisionsFilePlan& plan) {
  std::vector<std::string> out;
  for (const PlannedDecision& d : plan.decisions) {
    std::string line = std::to_string(d.line) + " ";
    // A kind that is neither a deletion nor a merge comes out as "rename".
    line += d.kind == PlannedKind::deletion ? "delete"
            : d.kind == PlannedKind::merge  ? "merge"
                                            : "rename";
    line.append(" ").append(std::to_string(d.number));
    // Target and text are written just for the kind that uses them: "3 merge 5>2" has a target and
    // no text, "4 rename 3=Colette" a text and no target.
    if (d.kind == PlannedKind::merge) line.append(">").append(std::to_string(d.target));
    if (d.kind == PlannedKind::rename) line += "=" + d.text;
    out.push_back(line);
  }
  return out;
}

struct ValidCase {
  const char* label;
  std::string file;
  // Compared with the output of planText as a whole, order included; empty for a file that decides
  // nothing.
  std::vector<std::string> plan;
};

std::vector<ValidCase> validCases() {
  // The byte-order mark is a literal of its own because a hex escape swallows the hex digits after
  // it, and the D of "Decision" is one. "merge BAKER" for number 5 finds one other name, number 4;
  // the same kind of merge from number 6 finds two and is an error case below.
  return {
      {"commas, by number and by text",
       "number,decision\n6,delete\n5,merge 2\n3,rename Colette\n4,merge eve\n",
       {"2 delete 6", "3 merge 5>2", "4 rename 3=Colette", "5 merge 4>1"}},
      {"tabs, a byte-order mark, CR LF, other order, extra columns and blanks",
       "\xEF\xBB\xBF"
       "Decision\tx\t Number \r\n DELETE \tfoo, bar\t 6 \r\nMerge  1\t\t2\r\n",
       {"2 delete 6", "3 merge 2>1"}},
      {"semicolons, with the name checked",
       "number;name;decision\n2;Dunn;merge EVE\n1;Eve ;keep\n",
       {"2 merge 2>1"}},
      {"a comma in the first line makes commas the separator",
       "number,name;x,decision\n6,a;b,delete\n",
       {"2 delete 6"}},
      {"quoted fields holding the separator and quotes",
       "number,name,decision,note\n\"1\",\"Eve\",\"rename Eve, \"\"Jr\"\"\",\"x,y\"\n",
       {"2 rename 1=Eve, \"Jr\""}},
      {"empty lines, keep, and a last line without a line end",
       "number,decision\n,\n6,keep\n\n  ,  \n6,\n3,delete",
       {"7 delete 3"}},
      {"the own text is no decision, other capitals are",
       "number,name,decision\n6,\"Adams  \",rename Adams\n5,Baker,rename BAKER\n",
       {"3 rename 5=BAKER"}},
      {"a text merge passes over the name itself",
       "number,decision\n5,merge BAKER\n",
       {"2 merge 5>4"}},
      {"a merge into a renamed name",
       "number,decision\n1,rename Evelyn\n2,merge 1\n",
       {"2 rename 1=Evelyn", "3 merge 2>1"}},
      {"code page 437 letters from UTF-8",
       "number,decision\n3,rename Cöle\n",
       {"2 rename 3=C\x94le"}},
      {"only the header", "number,decision", {}},
      {"leading zeros, however many",
       "number,decision\n0000006,delete\n05,merge 00000002\n",
       {"2 delete 6", "3 merge 5>2"}},
  };
}

// The errors must match in number and order, so a file with several wrong lines also checks that
// reading goes on after the first of them.
struct ErrorCase {
  const char* label;
  std::string file;
  std::vector<std::string> errors;  // "LINE: a part of the message"
};

// A line that is wrong does not count as its name's decision: several cases repeat number 6 on
// each line, and none of those lines is expected to be reported as a second decision.
std::vector<ErrorCase> errorCases() {
  return {
      {"an empty file", "", {"1: the file is empty"}},
      {"no decision column",
       "number,name\n1,Eve\n",
       {"1: the first line names no column decision"}},
      {"no number column",
       "name,decision\nEve,delete\n",
       {"1: the first line names no column number"}},
      {"a column twice", "number,decision,NUMBER\n", {"1: the column number appears twice"}},
      {"numbers outside the table",
       "number,decision\n0,delete\n7,delete\nx,delete\n,delete\n",
       {"2: number \"0\" is not a NameNumber from 1 to 6", "3: number \"7\"", "4: number \"x\"",
        "5: number \"\""}},
      {"a name that is not the name of the number",
       "number,name,decision\n6,Baker,delete\n",
       {"2: name 6 is \"Adams\", not \"Baker\""}},
      {"a name in other capitals",
       "number,name,decision\n5,baker,delete\n",
       {"2: name 5 is \"Baker\""}},
      {"decisions that are none",
       "number,decision\n6,remove\n6,merge\n6,delete now\n6,keep it\n",
       {"2: the decision \"remove\"", "3: the decision \"merge\"", "4: the decision \"delete now\"",
        "5: the decision \"keep it\""}},
      {"merges that go nowhere",
       "number,decision\n6,merge 6\n6,merge 9\n6,merge Zed\n6,merge baker\n",
       {"2: a name cannot be merged into itself", "3: merge 9: no name has that number",
        "4: merge \"Zed\": no other name has that text",
        "5: merge \"baker\": several names have that text (4, 5)"}},
      {"a second decision for a name",
       "number,decision\n6,delete\n6,rename X\n",
       {"3: name 6 has a decision on line 2 already"}},
      {"a merge into a name the file deletes or merges",
       "number,decision\n6,merge 5\n5,delete\n4,merge 3\n3,merge 2\n",
       {"2: merge into name 5, which line 3 deletes", "4: merge into name 3, which line 5 merges"}},
      {"quotes",
       "number,decision\n6,\"delete\"x\n6,\"delete\n",
       {"2: text after a closing quote", "3: a quote is left open"}},
      {"texts a name cannot hold",
       "number,decision\n6,rename ABCDEFGHIJKLMNOPQR\n5,rename \xE6\x97\xA5\n4,merge \x01\n",
       {"2: rename: the text has more than 17 characters", "3: rename: the text holds a character",
        "4: merge: the text holds a character"}},
  };
}

// The parameter points to the constants of one of the two programs; the fixture keeps no state,
// and the tests build their own tables.
class DecisionsFileTest : public testing::TestWithParam<const ProgramConstants*> {};

TEST_P(DecisionsFileTest, ValidFilesPlanTheirDecisions) {
  for (const ValidCase& c : validCases()) {
    SCOPED_TRACE(c.label);
    // New tables for each case, so that no case sees what an earlier one left.
    ReviewTables tables(*GetParam(), sixNames());
    const DecisionsFilePlan plan = planDecisions(c.file, tables.table);
    // Lists the errors of a file that should have none, so that a failure shows why the file was
    // refused and not just that the plan differs.
    for (const DecisionsFileError& e : plan.errors) ADD_FAILURE() << e.line << ": " << e.what;
    EXPECT_EQ(planText(plan), c.plan);
  }
}

TEST_P(DecisionsFileTest, EachErrorIsReportedOnItsLine) {
  for (const ErrorCase& c : errorCases()) {
    SCOPED_TRACE(c.label);
    ReviewTables tables(*GetParam(), sixNames());
    const DecisionsFilePlan plan = planDecisions(c.file, tables.table);
    // The loop below indexes both lists by the same k, so a differing number of errors has to end
    // the test here.
    ASSERT_EQ(plan.errors.size(), c.errors.size());
    for (std::size_t k = 0; k < c.errors.size(); ++k) {
      const std::string shown = std::to_string(plan.errors[k].line) + ": " + plan.errors[k].what;
      // Position 0 means the message begins with the expected part. This holds the line number
      // exact: "3: number" would also be found inside "13: number", but at position 1.
      EXPECT_EQ(shown.find(c.errors[k]), 0u) << shown;
    }
    // Planning must not act: after a file with errors there is no change record and the names are
    // as loaded.
    EXPECT_EQ(tables.changes.count, 0);
    for (int p = 1; p <= 6; ++p)
      EXPECT_EQ(tables.nameAt(p), tables.entries[static_cast<std::size_t>(p)].name);
  }
}

// By position, the plan deletes "Cole" (number 3, position 4), merges "Baker" (number 5, position
// 2) into number 2 and renames "Eve" (number 1, position 6).
TEST_P(DecisionsFileTest, PlannedDecisionsAreTakenAsTheKeysTakeThem) {
  ReviewTables tables(*GetParam(), sixNames());
  const DecisionsFilePlan plan =
      planDecisions("number,decision\n3,delete\n5,merge 2\n1,rename Evelyn\n", tables.table);
  ASSERT_TRUE(plan.errors.empty());
  DecisionModel model{tables.table, tables.changes, {}};
  takePlannedDecisions(model, plan.decisions);
  // The deletion and the merge each add a record; the rename changes the name in place and adds
  // none.
  ASSERT_EQ(tables.records().size(), 2u);
  EXPECT_EQ(tables.records()[0].source, tables.sourceOf(4));
  // A target of 0 marks a deletion; a merge has the NameNumber merged into, not its position.
  EXPECT_EQ(tables.records()[0].target, 0);
  EXPECT_EQ(tables.records()[1].source, tables.sourceOf(2));
  EXPECT_EQ(tables.records()[1].target, 2);
  EXPECT_EQ(tables.countAt(4), 0) << "a count of 0 stays 0";
  // A name acted on has its count negated, here 2 to -2.
  EXPECT_EQ(tables.countAt(2), -2);
  EXPECT_EQ(tables.nameAt(6), "Evelyn");
  ASSERT_EQ(model.log.decisions.size(), 3u) << "each line one decision";
  // Take-backs run from the latest decision to the earliest: first the rename, then the merge,
  // which leaves the record of the deletion.
  ASSERT_TRUE(takeBackLatest(model));
  EXPECT_EQ(tables.nameAt(6), "Eve");
  ASSERT_TRUE(takeBackLatest(model));
  EXPECT_EQ(tables.countAt(2), 2);
  EXPECT_EQ(tables.records().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DecisionsFileTest,
                         ::testing::Values(&kMemProgram, &kDiskProgram), programParamName);

}  // namespace
