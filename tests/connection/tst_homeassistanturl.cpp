// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/ConnectionTestResult.h"
#include "connection/client/HAAPIError.h"
#include "connection/client/HomeAssistantURL.h"
#include "model/L10n.h"

#include <QtTest>

class TestHomeAssistantURL : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void normalized_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<std::optional<QString>>("expected");
        const auto ok = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
        const std::optional<QString> refused;

        QTest::newRow("plain address is kept")
            << "http://homeassistant.local:8123" << ok("http://homeassistant.local:8123");
        QTest::newRow("white space and line breaks around it are ignored") << " \n\thttp://ha.local:8123 \r\n"
                                                                           << ok("http://ha.local:8123");
        QTest::newRow("upper-case scheme and host come back lower-case")
            << "HTTPS://HA.Example.COM:8443" << ok("https://ha.example.com:8443");
        QTest::newRow("path keeps its case") << "http://ha.local/Proxy/HA" << ok("http://ha.local/Proxy/HA");
        QTest::newRow("one trailing slash goes") << "http://ha.local:8123/" << ok("http://ha.local:8123");
        QTest::newRow("several trailing slashes go") << "http://ha.local///" << ok("http://ha.local");
        QTest::newRow("inner slashes stay") << "https://ha.local/a/b//" << ok("https://ha.local/a/b");
        QTest::newRow("IPv4 address") << "http://192.0.2.10:8123" << ok("http://192.0.2.10:8123");
        QTest::newRow("IPv6 address") << "http://[::1]:8123/" << ok("http://[::1]:8123");

        QTest::newRow("bare host name is refused") << "homeassistant.local" << refused;
        QTest::newRow("host and port without scheme is refused") << "homeassistant.local:8123" << refused;
        QTest::newRow("ws scheme is refused") << "ws://ha.local" << refused;
        QTest::newRow("wss scheme is refused") << "wss://ha.local" << refused;
        QTest::newRow("ftp scheme is refused") << "ftp://ha.local" << refused;
        QTest::newRow("user and password are refused") << "http://user:secret@ha.local" << refused;
        QTest::newRow("user alone is refused") << "http://user@ha.local" << refused;
        QTest::newRow("empty user information is refused") << "http://@ha.local" << refused;
        QTest::newRow("query is refused") << "http://ha.local/?a=1" << refused;
        QTest::newRow("empty query is refused") << "http://ha.local?" << refused;
        QTest::newRow("fragment is refused") << "http://ha.local/#top" << refused;
        QTest::newRow("empty fragment is refused") << "http://ha.local#" << refused;
        QTest::newRow("empty authority is refused") << "http://" << refused;
        QTest::newRow("scheme alone is refused") << "https:" << refused;
        QTest::newRow("inner space is refused") << "http://ha local:8123" << refused;
        QTest::newRow("empty text is refused") << "" << refused;
        QTest::newRow("white space only is refused") << "  \n " << refused;
    }

    void normalized()
    {
        QFETCH(QString, input);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(HomeAssistantURL::normalized(input), expected);
        // The canonical form is a fixed point of the rule.
        if (expected)
            QCOMPARE(HomeAssistantURL::normalized(*expected), expected);
    }

    void errorEquality()
    {
        QVERIFY(HAAPIError::http(404) != HAAPIError::http(500));
        QVERIFY(HAAPIError::http(404) == HAAPIError::http(404));
        QVERIFY(HAAPIError(HAAPIError::Kind::Unauthorized) == HAAPIError::Kind::Unauthorized);
        QVERIFY(HAAPIError(HAAPIError::Kind::Unauthorized) != HAAPIError::Kind::Forbidden);
        QVERIFY(ConnectionTestResult::success("2024.1") != ConnectionTestResult::success("2024.2"));
        QVERIFY(ConnectionTestResult::of(ConnectionTestResult::Kind::Forbidden) ==
                ConnectionTestResult::of(ConnectionTestResult::Kind::Forbidden));
    }

    void errorDescriptions_data()
    {
        QTest::addColumn<HAAPIError>("error");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("portuguese");
        using K = HAAPIError::Kind;
        QTest::newRow("http 500") << HAAPIError::http(500) << "The server rejected the request (HTTP 500)."
                                  << "O servidor recusou a solicitação (HTTP 500).";
        QTest::newRow("redirect carries its status")
            << HAAPIError::http(302) << "The server rejected the request (HTTP 302)."
            << "O servidor recusou a solicitação (HTTP 302).";
        QTest::newRow("invalid URL") << HAAPIError(K::InvalidURL)
                                     << "Invalid URL. Use http:// or https:// without credentials in the URL."
                                     << "URL inválida. Use http:// ou https:// sem credenciais na URL.";
        QTest::newRow("unauthorized") << HAAPIError(K::Unauthorized) << "Invalid or expired token."
                                      << "Token inválido ou expirado.";
        QTest::newRow("forbidden") << HAAPIError(K::Forbidden)
                                   << "Your account doesn't have permission for this action."
                                   << "Sua conta não tem permissão para esta ação.";
        QTest::newRow("invalid response") << HAAPIError(K::InvalidResponse) << "Invalid server response."
                                          << "Resposta inválida do servidor.";
        QTest::newRow("connection") << HAAPIError(K::Connection) << "Couldn't connect to the server."
                                    << "Sem conexão com o servidor.";
        QTest::newRow("uncertain") << HAAPIError(K::Uncertain) << "No confirmation. Check the device before retrying."
                                   << "Sem confirmação. Verifique o dispositivo antes de tentar novamente.";
        QTest::newRow("cancelled") << HAAPIError(K::Cancelled) << "Request cancelled."
                                   << "Solicitação cancelada.";
    }

    void errorDescriptions()
    {
        QFETCH(HAAPIError, error);
        QFETCH(QString, english);
        QFETCH(QString, portuguese);
        // The same value follows a language change made after it was created.
        L10n::setForcedLanguage(QString("en"));
        QCOMPARE(error.errorDescription(), english);
        L10n::setForcedLanguage(QString("pt-BR"));
        QCOMPARE(error.errorDescription(), portuguese);
    }
};

Q_DECLARE_METATYPE(HAAPIError)

QTEST_GUILESS_MAIN(TestHomeAssistantURL)
#include "tst_homeassistanturl.moc"
