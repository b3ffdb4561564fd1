/*
 * Loads small change texts into an in-memory session and checks both the objects they create and
 * the messages for refused lines. The fixture prepares what a line can refer to: a model named Car
 * in the session, and an expression file in the temporary directory that is passed along with the
 * text. The first test looks the objects up by PLMID after the load and reads their fields. The
 * second feeds one bad line at a time and compares the whole error text, so rewording a message in
 * the loader breaks it.
 */
#include "ORXCfgMemSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ORXRefPtr.h"

namespace {

// The model carries no PLMID; the change lines refer to it by its name, as in Models=Car.
const char* const s_model = R"(<ModelDictionary xmlns="urn:orx:cfg:xml:v2" Name="Car" Id="00000000-0000-0000-0000-000000000001">
  <Feature Name="Color" Id="00000000-0000-0000-0000-000000000010" Exclusive="true">
    <Option Name="Red" Id="00000000-0000-0000-0000-000000000011"/>
  </Feature>
  <SerialSeries Type="ProductState">
    <Revision Name="Car" Revision="A" Id="00000000-0000-0000-0000-000000000031"/>
  </SerialSeries>
</ModelDictionary>)";

struct ChangesFile : ::testing::Test {
  ORXRefPtr<ORXCfgMemSession> session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  std::string dir = ::testing::TempDir();
  void SetUp() override {
    ORXCfgMemModel* car = nullptr;
    ASSERT_EQ(session->LoadModelXML(s_model, car), S_OK);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test can load it.
    std::ofstream(dir + "/ORXCfgMemChangesFileTest-ECO.xml") << "<ChangeExpression/>";
  }
  void TearDown() override { std::remove((dir + "/ORXCfgMemChangesFileTest-ECO.xml").c_str()); }
};

TEST_F(ChangesFile, LinesMakeChangesHistoriesAndFilterables) {
  // The change line ends in \r\n and the others in \n, so both endings have to parse. Within a
  // quoted value a doubled quote stands for one: "a ""red"" front" is read as a "red" front.
  const char* const text =
      "# a comment\n"
      "\n"
      "change Name=ECO-1 PLMID=plm:eco-1 Status=REJECTED Description=\"a \"\"red\"\" front\" Models=Car "
      "Expression=ORXCfgMemChangesFileTest-ECO.xml\r\n"
      "dws Name=WS-1 PLMID=plm:ws-1 Empty=true\n"
      "filterable Name=Bracket PLMID=plm:bracket Models=Car Domain=5\n"
      "filterable Name=Rack PLMID=plm:rack Inherits=plm:bracket\n";
  ORXUnicodeString error;
  ASSERT_EQ(session->LoadChangesFile(text, dir, &error), S_OK) << error.str();

  // The cast gives null both when nothing was found and when the object is of another kind, so the
  // null checks in this test also cover the kind.
  auto* change = dynamic_cast<ORXCfgMemChange*>(session->Find(ORXPLMID("plm:eco-1")));
  ASSERT_NE(change, nullptr);
  ORXICfgChangeApplicability::PublicationStatus status = ORXICfgChangeApplicability::UNPUBLISHED;
  EXPECT_EQ(change->GetPublicationStatus(status), S_OK);
  EXPECT_EQ(status, ORXICfgChangeApplicability::REJECTED);
  ORXUnicodeString description;
  EXPECT_EQ(change->GetDescription(description), S_OK);
  EXPECT_EQ(description, "a \"red\" front");
  // The expression holds the content of the named file, not its name.
  EXPECT_EQ(change->m_pApplicability->m_expression.m_xml, "<ChangeExpression/>");
  ASSERT_EQ(change->m_pApplicability->m_expression.m_models.size(), 1u);

  auto* history = dynamic_cast<ORXCfgMemDWSHistory*>(session->Find(ORXPLMID("plm:ws-1")));
  ASSERT_NE(history, nullptr);
  EXPECT_NE(history->IsEmpty(), 0);
  auto* bracket = dynamic_cast<ORXCfgMemFilterable*>(session->Find(ORXPLMID("plm:bracket")));
  auto* rack = dynamic_cast<ORXCfgMemFilterable*>(session->Find(ORXPLMID("plm:rack")));
  ASSERT_NE(bracket, nullptr);
  ASSERT_NE(rack, nullptr);
  // Domain=5 on the line ends up as this enumerator in the effectivity's expression.
  EXPECT_EQ(bracket->m_pEffectivity->m_expression.m_domain, CfgDomain_ConfigChange_Variant);
  // Inherits names a filterable by PLMID. Bracket's line stands before Rack's, and the entry is
  // the very same object, not a copy.
  ASSERT_EQ(rack->m_pEffectivity->m_expression.m_inherited.size(), 1u);
  EXPECT_EQ(rack->m_pEffectivity->m_expression.m_inherited[0], bracket);
}

TEST_F(ChangesFile, RefusedLinesNameTheLineAndTheReason) {
  const struct {
    const char* line;
    const char* reason;
  } rows[] = {
      {"change Name=X", "Name and PLMID are required"},
      {"change Name=X PLMID=p1 Status=DONE", "unknown Status DONE"},
      {"bridge Name=X PLMID=p2", "unknown kind bridge"},
      {"change Name=X PLMID=p3 Models=Truck", "no model Truck"},
      {"filterable Name=X PLMID=p4 Inherits=plm:none", "no filterable plm:none"},
      {"change Name=X PLMID=p5 Domain=7", "Domain is a diversity domain, 0 to 5"},
      {"change Name=X PLMID=p6 Expression=/etc/passwd", "cannot read /etc/passwd below the file's directory"},
      {"change Name=X PLMID=p7 Expression=../ORXCfgMemChangesFileTest-ECO.xml",
       "cannot read ../ORXCfgMemChangesFileTest-ECO.xml below the file's directory"},
      {"change Name=X PLMID=p8 Description=\"open", "unterminated quoted value of Description"},
      {"change Name=X PLMID=p9 Name=Y", "repeated key Name"},
      {"change Name=X PLMID", "expected key=value"},
  };
  for (const auto& r : rows) {
    ORXUnicodeString error;
    EXPECT_EQ(session->LoadChangesFile(std::string("# first\n") + r.line, dir, &error), E_INVALIDARG) << r.line;
    EXPECT_EQ(error, std::string("line 2: ") + r.reason);
  }
  // A load is not undone when it fails: the first dws line has already made its object when the
  // second is refused.
  ORXUnicodeString error;
  EXPECT_EQ(session->LoadChangesFile("dws Name=A PLMID=plm:a\ndws Name=B PLMID=plm:a\n", dir, &error), E_INVALIDARG);
  EXPECT_EQ(error, "line 2: the identifier is used already");
  EXPECT_NE(session->Find(ORXPLMID("plm:a")), nullptr) << "the lines before stay";
}

}  // namespace
