// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Texts.h"

// Supplies the toolkit's help viewer and display check with their Russian wording, each function
// filling a fresh struct and returning it by value, with %1 and %2 left as places for details.
tk::HelpTexts GameHelpTexts() {
    tk::HelpTexts t;
    t.back = QStringLiteral("Назад");
    t.forward = QStringLiteral("Вперёд");
    t.contents = QStringLiteral("Содержание");
    // The reasons below start in lower case and have no full stop, so that they read on after the
    // colon in place of %2.
    t.cannotOpen = QStringLiteral("Не удаётся открыть файл справки %1: %2.");
    t.missing = QStringLiteral("такого файла нет");
    t.unreadable = QStringLiteral("%1");
    t.directory = QStringLiteral("это не обычный файл, а папка");
    t.fifo = QStringLiteral("это не обычный файл, а именованный канал");
    t.device = QStringLiteral("это не обычный файл, а устройство");
    t.socket = QStringLiteral("это не обычный файл, а сокет");
    t.otherKind = QStringLiteral("это не обычный файл");
    t.tooLarge = QStringLiteral("он больше %1 МБ");
    t.notAPage = QStringLiteral("в нём нет страницы справки");
    t.tooDeep = QStringLiteral("его разметка вложена глубже %1 уровней");
    t.tooManyElements = QStringLiteral("в его разметке больше %1 элементов");
    return t;
}

tk::DisplayTexts GameDisplayTexts() {
    tk::DisplayTexts t;
    t.needsDisplay = QStringLiteral("Крушилону нужен графический дисплей");
    t.showsNothing = QStringLiteral("платформа %1 ничего не показывает");
    // The 24 is fixed in the wording; only the display's own depth goes in at %1.
    t.tooFewColours = QStringLiteral("у дисплея %1 бит на точку, а нужно не меньше 24");
    return t;
}
