// Answers read from a snapshot of the whole store are the answers read straight
// from the database, and no write leaves a stale snapshot behind.
#include "SubstancesFixture.h"

#include "ListText.h"
#include "TSubstanceInfo.h"

#include <functional>

namespace {

// Restores the process-wide snapshot setting however the test ends.
class TSnapshotSetting {
public:
    explicit TSnapshotSetting(int questions) : m_before(TSubstanceInfo::SnapshotAfter())
    {
        TSubstanceInfo::SetSnapshotAfter(questions);
    }
    ~TSnapshotSetting() { TSubstanceInfo::SetSnapshotAfter(m_before); }
    TSnapshotSetting(const TSnapshotSetting&) = delete;
    TSnapshotSetting& operator=(const TSnapshotSetting&) = delete;

private:
    int m_before;
};

} // namespace

class SnapshotTest : public MiniModelTest {
protected:
    void SetUp() override
    {
        MiniModelTest::SetUp();
        ASSERT_TRUE(TAttributeInfo::GetSingleton().SetModelVersions("MODEL=MINI/SHELL=TEST;1"));
        a = NewMiniSubstance("A", [](TdciSubstances& s) { s.set<S::Name>("with blank"); });
        b = NewMiniSubstance("B", [](TdciSubstances& s) { s.set<S::OptCofFreCode>(1); });
        c = NewMiniSubstance("C", [](TdciSubstances& s) { s.set<S::MolMass>(DacNullFloat()); });
        Link(a, b, KIMO_COMPARTMENT_SOIL_ID, 0.25);
        Link(b, c, KIMO_COMPARTMENT_WATER_ID, 0.5);
        Link(a, c, KIMO_COMPARTMENT_SEDIMENT_ID);
    }

    // Every answer the hosts can get about the network, as one text.
    QString Answers(QChar separator)
    {
        const TSubstanceInfo info(separator);
        QStringList answers;
        for (const QString& guid : {a, b, c, QStringLiteral("{00000000-0000-0000-0000-000000000000}")}) {
            answers << ListTextJoin(info.GetSubstanceInfoListByGUID(guid, true))
                    << ListTextJoin(info.GetSubstanceInfoListByGUID(guid, false))
                    << info.GetSubstanceChecksumByGUID(guid) << YesNoText(info.MetabolitesComplete(guid))
                    << info.SubstanceErrorReport(guid);
            for (const QString& parent : {a, b})
                for (qint32 compartment = 1; compartment <= 3; ++compartment)
                    answers << ListTextJoin(info.GetMetaboliteInfoListByGUID(parent, guid, compartment, true));
        }
        answers << YesNoText(info.SubstanceComplete(a)) << YesNoText(info.SubstanceComplete(c));
        return answers.join('\n');
    }

    QString a, b, c;
};

TEST_F(SnapshotTest, SnapshotAnswersAsTheDatabaseDoes)
{
    QString direct;
    {
        const TSnapshotSetting never(-1);
        direct = Answers(QLatin1Char(','));
        EXPECT_FALSE(TSubstanceInfo::SnapshotInUse());
    }
    ASSERT_TRUE(direct.contains("INCOMPLETE_METABS=Yes")) << direct;
    const TSnapshotSetting always(0);
    EXPECT_EQ(Answers(QLatin1Char(',')), direct);
    EXPECT_TRUE(TSubstanceInfo::SnapshotInUse());
}

// Hosts with different decimal separators may ask about the same substance while
// one snapshot lives: the checksum made for one of them must not answer the other.
TEST_F(SnapshotTest, ChecksumsMadeFromTheSnapshotFollowTheAsker)
{
    const auto ask = [this] {
        QStringList answers;
        for (const QChar separator : {QLatin1Char('.'), QLatin1Char(','), QLatin1Char('.')}) {
            const TSubstanceInfo info(separator);
            answers << ListTextJoin(info.GetSubstanceInfoListByGUID(a, true));
            answers << info.GetSubstanceChecksumByGUID(a) << info.GetSubstanceChecksumByGUID(b);
        }
        return answers;
    };
    QStringList direct;
    {
        const TSnapshotSetting never(-1);
        direct = ask();
    }
    ASSERT_NE(direct[1], direct[4]) << "the separator must change the checksum for this test to say anything";
    const TSnapshotSetting always(0);
    EXPECT_EQ(ask(), direct);
    EXPECT_TRUE(TSubstanceInfo::SnapshotInUse());
}

TEST_F(SnapshotTest, ARunOfQuestionsSwitchesToTheSnapshot)
{
    const TSnapshotSetting afterThree(3);
    const TSubstanceInfo info(QLatin1Char('.'));
    for (int question = 1; question <= 3; ++question) {
        info.GetSubstanceChecksumByGUID(a);
        EXPECT_FALSE(TSubstanceInfo::SnapshotInUse()) << question;
    }
    info.GetSubstanceChecksumByGUID(a);
    EXPECT_TRUE(TSubstanceInfo::SnapshotInUse());
    // A write starts the count again.
    Db().ExecSQL("UPDATE SUBSTANCES SET NAME='x' WHERE 1=0");
    EXPECT_FALSE(TSubstanceInfo::SnapshotInUse());
    info.GetSubstanceChecksumByGUID(a);
    EXPECT_FALSE(TSubstanceInfo::SnapshotInUse());
}

TEST_F(SnapshotTest, EveryKindOfWriteIsSeenAtTheNextQuestion)
{
    const TSnapshotSetting always(0);
    const TSubstanceInfo info(QLatin1Char('.'));
    const QString before = info.GetSubstanceChecksumByGUID(a);
    ASSERT_EQ(before, "$F7E972E4");

    // Through the objects and the saver.
    substances.Open();
    ASSERT_TRUE(substances.LocateByItemID(a, false));
    substances.Item()->set<S::MolMass>(21);
    substances.Item()->Save();
    EXPECT_NE(info.GetSubstanceChecksumByGUID(a), before);

    // Straight SQL.
    Db().ExecSQL("UPDATE SUBSTANCES SET MOLMASS=20 WHERE SUBSTANCEGUID=" + QuotedSQL(a));
    EXPECT_EQ(info.GetSubstanceChecksumByGUID(a), before);

    // A new link, then the deleted metabolite with its links.
    const QString d = NewMiniSubstance("D", [](TdciSubstances& s) { s.set<S::KomEql>(DacNullFloat()); });
    EXPECT_TRUE(info.GetSubstanceInfoListByGUID(d, true).contains("INCOMPLETE=Yes"));
    EXPECT_TRUE(info.GetSubstanceInfoListByGUID(d, true).contains("INCOMPLETE_METABS=No"));
    Link(d, a, KIMO_COMPARTMENT_SOIL_ID);
    EXPECT_TRUE(info.GetSubstanceInfoListByGUID(d, true).contains("INCOMPLETE_METABS=Yes"));
    substances.Open();
    ASSERT_TRUE(substances.LocateByItemID(c, false));
    substances.Delete();
    EXPECT_EQ(info.GetSubstanceInfoListByGUID(c, true), QStringList{});
    EXPECT_TRUE(info.GetSubstanceInfoListByGUID(d, true).contains("INCOMPLETE_METABS=No"));

    // What a rolled-back transaction wrote is gone again.
    Db().StartTransaction(TDACIsolationLevel::ReadCommitted);
    Db().ExecSQL("UPDATE SUBSTANCES SET MOLMASS=NULL WHERE SUBSTANCEGUID=" + QuotedSQL(a));
    EXPECT_FALSE(info.SubstanceComplete(a));
    Db().Rollback();
    EXPECT_TRUE(info.SubstanceComplete(a));
    EXPECT_EQ(info.GetSubstanceChecksumByGUID(a), before);
}

// A host asks the same question again and again: the answer may not change when the
// snapshot takes over, and a GUID is matched exactly, trailing blanks included.
TEST_F(SnapshotTest, TheSameQuestionGetsTheSameAnswerOnEveryCall)
{
    const TSnapshotSetting afterThree(3);
    const TSubstanceInfo info(QLatin1Char('.'));
    // An unknown GUID is refused by some questions: the refusal is the answer then.
    const auto asked = [](const std::function<QString()>& question) {
        try {
            return question();
        } catch (const std::exception& error) {
            return QStringLiteral("raised: ") + QString::fromLocal8Bit(error.what());
        }
    };
    const auto answer = [&](const QString& guid) {
        return QStringList{
            asked([&] { return ListTextJoin(info.GetSubstanceInfoListByGUID(guid, false)); }),
            asked([&] { return info.GetSubstanceChecksumByGUID(guid); }),
            asked([&] { return YesNoText(info.SubstanceComplete(guid)); }),
            asked([&] { return YesNoText(info.MetabolitesComplete(guid)); }),
            asked([&] { return ListTextJoin(info.GetMetaboliteInfoListByGUID(guid, b, KIMO_COMPARTMENT_SOIL_ID, true)); }),
            asked([&] { return ListTextJoin(info.GetMetaboliteInfoListByGUID(a, guid, KIMO_COMPARTMENT_SOIL_ID, true)); })}
            .join('\n');
    };
    for (const QString& guid : {a, a + ' ', b + ' '}) {
        Db().ExecSQL("UPDATE SUBSTANCES SET NAME=NAME WHERE 1=0"); // back to questions answered by the database
        ASSERT_FALSE(TSubstanceInfo::SnapshotInUse());
        const QString first = answer(guid);
        for (int call = 2; call <= 3; ++call)
            EXPECT_EQ(answer(guid), first) << "call " << call << " for \"" << guid << '"';
        EXPECT_TRUE(TSubstanceInfo::SnapshotInUse());
        if (guid.endsWith(' '))
            EXPECT_EQ(info.GetSubstanceChecksumByGUID(guid), QString()) << "\"" << guid << '"';
        else
            EXPECT_TRUE(first.contains("INCOMPLETE=")) << first;
    }
}
