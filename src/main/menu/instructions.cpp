/*
 * Draws the help pages over the right part of the menu and turns them. A constant table gives
 * every line its page, height and style; drawing walks that table, passes over the lines of other
 * pages, and turns the style into a position, a size and colours. The page shown is
 * menu.settings.instruction_page, which turn_page changes and draw_instruction reads. The letters
 * of the note keys come from menu.key_letters instead of the table, so they can follow the
 * keyboard's layout. Whether the pages are shown at all is left to the caller.
 */
#include "menu/instructions.hpp"

#include "kit/button.hpp"
#include "kit/text.hpp"
#include "track/track.hpp"

namespace buzz {

namespace {

constexpr double size = 20;                   // every line; the key letters at 1.5 x
constexpr double x_pos = 1.75 * WIDTH / 2.5;  // 700: the middle of the overlay's visible part
constexpr double overlay_x = WIDTH / 2.5;     // 400
constexpr std::uint8_t overlay_alpha = 200;
constexpr Vec2 picture_corner{x_pos - 210, HEIGHT - 380};  // (490, 420)

// Pages 3 to 5 share their heading.
constexpr const char* music = "МУЗЫКА";

// The pages as they read, typos and all. A, S and D are the keyboard's Latin
// letters, and so is the C that opens page 4's line at y 300 (not the Cyrillic
// letter of the same shape).
constexpr InstructionLine lines[]{
    {1, 25, LineStyle::Heading, "ЗАДАЧА"},
    {1, 75, LineStyle::Body, "Зуми должна вывести всех гнатлингов обратно"},
    {1, 100, LineStyle::Body, "в кривоствольный лес пока не поздно,"},
    {1, 125, LineStyle::Body, "они будут следовать за ней только,"},
    {1, 150, LineStyle::Body, "если услышат подлинную Баззабаут."},
    {1, 225, LineStyle::Body, "Чтобы гнатлинги ушли в лес, их нужно"},
    {1, 250, LineStyle::Body, "сопроводить до нижнего края экрана"},
    {2, 25, LineStyle::Heading, "УПРАВЛЕНИЕ ЗУМИ"},
    {2, 75, LineStyle::Body, "Зуми следует за курсором."},
    {2, 100, LineStyle::Body, "Чтобы начать движение или остановиться,"},
    {2, 125, LineStyle::Body, "нажмите левую кнопку мыши."},
    {2, 200, LineStyle::Body, "Если сложно сосредоточиться на мелодии,"},
    {2, 225, LineStyle::Body, "то Зуми может постоять, пока музыка"},
    {2, 250, LineStyle::Body, "не разыграется. Или же можно установить"},
    {2, 275, LineStyle::Body, "позицию курсора и играть мелодию, пока"},
    {2, 300, LineStyle::Body, "Зуми ковыляет до указанной точки"},
    {3, 25, LineStyle::Heading, music},
    {3, 75, LineStyle::Body, "Чтобы играть нижние, средние и высокие ноты,"},
    {3, 100, LineStyle::Body, "нужно сответственно нажимать клавиши"},
    {3, 137.5, LineStyle::LeftKey, "A"},
    {3, 137.5, LineStyle::MiddleKey, "S"},
    {3, 137.5, LineStyle::RightKey, "D"},
    {3, 162.5, LineStyle::Body, "На экране будут цветные шкалы, как в Tonerain."},
    {3, 187.5, LineStyle::Body, "Они показывают, какие клавиши нажимать"},
    {3, 212.5, LineStyle::Body, "и как долго их удерживать"},
    {4, 25, LineStyle::Heading, music},
    {4, 75, LineStyle::Body, "Мелодия разбита на группы нот"},
    {4, 100, LineStyle::Body, "Чтобы выбрать, с какой ноты"},
    {4, 125, LineStyle::Body, "начать играть следующую группу"},
    {4, 150, LineStyle::Body, "на барьере появятся подсказки,"},
    {4, 175, LineStyle::Body, "какую из клавиш нужно нажать."},
    {4, 225, LineStyle::Body, "Золотые индикаторы обозначают,"},
    {4, 250, LineStyle::Body, "какую позицию нажать следующей (A,S или D)."},
    {4, 300, LineStyle::Body, "C жёлтой обводкой - следующая"},
    {4, 325, LineStyle::Body, "группа нот в мелодии,"},
    {4, 350, LineStyle::Body, "а без обводки - ноты другой группы."},
    {4, 375, LineStyle::Body, "Таким образом, не обязательно"},
    {4, 400, LineStyle::Body, "играть группы в строгом порядке"},
    {5, 25, LineStyle::Heading, music},
    {5, 75, LineStyle::Body, "При правильном исполнении мелодии"},
    {5, 100, LineStyle::Body, "наполняется фиолетовая шкала."},
    {5, 125, LineStyle::Body, "Когда шкала наполнена наполовину,"},
    {5, 150, LineStyle::Body, "гнатлинги начинают следовать за Зуми"},
    {5, 200, LineStyle::Body, "ВАЖНО"},
    {5, 225, LineStyle::Body, "Не ошибаться в последовательности клавиш"},
    {5, 250, LineStyle::Body, "Не удерживать клавишу слишком долго"},
    {5, 275, LineStyle::Body, "Не отпускать клавишу слишком рано"},
    {5, 300, LineStyle::Body, "Не позваолять мелодии простаивать"},
    {6, 25, LineStyle::Heading, "ДОПОЛНИТЕЛЬНО"},
    {6, 75, LineStyle::Body, "Для облегчения исполнения мелодии,"},
    {6, 100, LineStyle::Body, "есть режим \"ПРОЩЕ\", который"},
    {6, 125, LineStyle::Body, "послабляет штрафы за ошибки."},
    {6, 175, LineStyle::Body, "Есть ещё режим \"ОДИНАРНЫЙ\", который"},
    {6, 200, LineStyle::Body, "позволяет играть только одной клавишей"},
    {6, 250, LineStyle::Body, "Режим \"АВТО\" запускает автоисполнение"},
    {6, 275, LineStyle::Body, "мелодии, в таком режиме можно только"},
    {6, 300, LineStyle::Body, "управлять Зуми"},
};

// What a style settles for a line. The text, the page and the y stay in the table, so a new style
// needs a case in look but no change to the drawing loop.
struct LineLook {
  double x;
  double size;
  Color color;
  Color ocolor;
};

// The three key letters share one y in the table, so x alone keeps them apart: with size 20 they
// stand at 700 - 40 = 660, 700 and 740, at size 30. Their colours are those of the track's lines,
// so a change there reaches this page too.
LineLook look(LineStyle style) {
  switch (style) {
    case LineStyle::Heading:
      return {x_pos, size, colors::Gold, colors::Black};
    case LineStyle::Body:
      return {x_pos, size, colors::White, colors::Black};
    case LineStyle::LeftKey:
      return {x_pos - 2 * size, 1.5 * size, left_line_colors.fill, left_line_colors.border};
    case LineStyle::MiddleKey:
      return {x_pos, 1.5 * size, middle_line_colors.fill, middle_line_colors.border};
    case LineStyle::RightKey:
      return {x_pos + 2 * size, 1.5 * size, right_line_colors.fill, right_line_colors.border};
  }
  return {x_pos, size, colors::White, colors::Black};  // unreachable: every style is listed
}

// A line's text; a key letter as the keyboard labels the key.
std::string key_text(const Menu& menu, const InstructionLine& line) {
  // For the key styles the table's own "A", "S" and "D" are passed over, and editing them does not
  // change what is drawn. The index follows the low to high order of key_letters, the order
  // note_key_letters fills in.
  switch (line.style) {
    case LineStyle::LeftKey:
      return menu.key_letters[0];
    case LineStyle::MiddleKey:
      return menu.key_letters[1];
    case LineStyle::RightKey:
      return menu.key_letters[2];
    default:
      return line.text;
  }
}

}  // namespace

// The table is a constant of the whole program, so the span stays valid for as long as the caller
// keeps it.
std::span<const InstructionLine> instruction_lines() { return lines; }

// SDL's keycodes for a to z are consecutive, like the capitals in ASCII, so the distance from
// SDLK_a picks the letter: SDLK_q is 16 past it and gives 'A' + 16 = 'Q'. A keycode outside that
// range, such as a Cyrillic letter's, falls back to the second argument.
std::string note_key_letter(SDL_Keycode layout_key, char qwerty_letter) {
  if (layout_key >= SDLK_a && layout_key <= SDLK_z) {
    return std::string(1, static_cast<char>('A' + (layout_key - SDLK_a)));
  }
  return std::string(1, qwerty_letter);
}

// Scancodes name places on the keyboard and SDL's keymap says which letter lies there. The result
// is a snapshot: after a change of layout this has to be called again and the letters stored in
// the Menu.
std::array<std::string, 3> note_key_letters() {
  return {note_key_letter(SDL_GetKeyFromScancode(SDL_SCANCODE_A), 'A'),
          note_key_letter(SDL_GetKeyFromScancode(SDL_SCANCODE_S), 'S'),
          note_key_letter(SDL_GetKeyFromScancode(SDL_SCANCODE_D), 'D')};
}

// Each button stands 100 in from a side of the overlay's visible part: x 900 and x 500, both at y
// 790. turn_page finds them by these same names, so a renamed key has to change in both places.
ButtonTable set_instruction_buttons() {
  ButtonTable buttons;
  buttons.add("NEXT_PAGE", Button("Дальше", {WIDTH - 100.0, HEIGHT - 10.0}, size));
  buttons.add("PREVIOUS_PAGE", Button("Назад", {WIDTH / 2.5 + 100, HEIGHT - 10.0}, size));
  return buttons;
}

// Order matters here: the sheet goes down first, and the buttons, the lines and the picture are
// drawn over it.
void draw_instruction(Gfx& gfx, const Menu& menu, const MenuAssets& assets) {
  const int page = menu.settings.instruction_page;
  // A window-sized sheet from x 400: the window cuts off what lies beyond its right edge.
  gfx.fill_rect({static_cast<int>(overlay_x), 0, WIDTH, HEIGHT}, colors::White, overlay_alpha);
  for (const auto& [key, button] : menu.instruction_buttons) button.to_screen(gfx);
  // The whole table is scanned on every call, so a page's lines need not stand together; their
  // order in the table is the order they are drawn in.
  for (const auto& line : lines) {
    if (line.page != page) continue;
    const LineLook l = look(line.style);
    draw_outlined_text(gfx, key_text(menu, line), l.size, l.color, l.ocolor, {l.x, line.y});
  }
  // Pages count from 1 and the pictures from 0, so page 3 draws pages[2]. There are five pictures,
  // and page 6 fails this test and stays text alone.
  if (page >= 1 && page <= static_cast<int>(assets.pages.size())) {
    gfx.draw(assets.pages[page - 1], picture_corner.x, picture_corner.y);
  }
}

// Changes the page in place and keeps it from 1 to INSTRUCTION_PAGES without wrapping round:
// "next" on page 6 and "previous" on page 1 do nothing. "Next" is tested first and would win if
// the two buttons ever overlapped.
void turn_page(Menu& menu, Point pos) {
  int& page = menu.settings.instruction_page;
  if (menu.instruction_buttons.at("NEXT_PAGE").collidepoint(pos)) {
    if (page < INSTRUCTION_PAGES) ++page;
  } else if (menu.instruction_buttons.at("PREVIOUS_PAGE").collidepoint(pos)) {
    // This stops at exactly 1, so the lower bound also relies on the page not starting below 1, as
    // MenuSettings sees to.
    if (page != 1) --page;
  }
}

}  // namespace buzz
