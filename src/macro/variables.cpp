/*
 * Resolves a %name, $name or &ind token to a VariableRef and assigns through that reference. User
 * variables sit in the slots of blocks; a search starts at the innermost local block, goes outward
 * through next and ends at the globals in editor.macro. Assigning needs a reference resolved
 * beforehand, while reading does its own search by name. Environment variables are handed on to
 * the environment table.
 */
#include "macro/variables.hpp"

#include <cstring>

#include "base/editor_state.hpp"
#include "macro/environment.hpp"
#include "macro/tokens.hpp"
#include "macro/values.hpp"

namespace {

// The first used slot of the name in the block, or -1; free slots end the search.
int find_slot(const VariableBlock& block, std::string_view name) {
    for (std::size_t i = 0; i < block.slots.size() && block.slots[i].name[0]; ++i)
        if (name == block.slots[i].name) return static_cast<int>(i);
    return -1;
}

// Takes the first free slot, which keeps the used slots together at the front as find_slot
// expects. The slot starts without a value; -1 means the block is full.
int claim_slot(VariableBlock& block, std::string_view name) {
    for (std::size_t i = 0; i < block.slots.size(); ++i) {
        VariableSlot& slot = block.slots[i];
        if (slot.name[0]) continue;
        std::size_t length = name.size() < VARIABLE_NAME_SIZE - 1 ? name.size() : VARIABLE_NAME_SIZE - 1;
        std::memcpy(slot.name, name.data(), length);
        slot.name[length] = '\0';
        slot.has_value = false;
        return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

VariableBlock* innermost_block() {
    MacroState& m = editor.macro;
    return m.local_variables ? m.local_variables : &m.global_variables;
}

// The last local block has no next and leads to the globals, which lead to null, so a walk outward
// ends with the globals.
VariableBlock* outer_block(VariableBlock* block) {
    VariableBlock* globals = &editor.macro.global_variables;
    if (block == globals) return nullptr;
    return block->next ? block->next : globals;
}

VariableRef resolve_variable(std::string_view token, int mode) {
    // Declared outside the loop because token may be a view into it for the rest of the function.
    std::string indirect;
    // &ind (or any longer spelling) names the variable through the next token's value.
    while (token.size() >= 4 && token.substr(0, 4) == "&ind") {
        char next[VALUE_SIZE];
        next_token(next, sizeof next);
        if (!evaluate_token(next, indirect)) return {};
        token = indirect;
    }
    VariableRef ref;
    if (token.empty()) return ref;
    std::string_view name = token.substr(1);
    if (token[0] == '$') {
        int row = find_environment_variable(name);
        if (row >= 0) ref = {VARIABLE_ENVIRONMENT, row, nullptr};
        return ref;
    }
    // A bare '%' names nothing: an empty slot name marks a free slot.
    if (token[0] != '%' || name.empty()) return ref;

    VariableBlock* first = innermost_block();
    // Creating a local looks in the innermost block alone, so a new %x can hide an outer %x; the
    // other modes reuse one found in any block.
    for (VariableBlock* b = first; b; b = mode == RESOLVE_CREATE_LOCAL ? nullptr : outer_block(b)) {
        int slot = find_slot(*b, name);
        if (slot >= 0) return {VARIABLE_USER, slot, b};
    }
    if (mode == RESOLVE_LOOKUP) return ref;
    VariableBlock* home = mode == RESOLVE_CREATE_LOCAL ? first : &editor.macro.global_variables;
    int slot = claim_slot(*home, name);
    if (slot >= 0) ref = {VARIABLE_USER, slot, home};
    return ref;
}

std::string read_user_variable(std::string_view name) {
    name = name.substr(0, VARIABLE_NAME_SIZE);
    for (VariableBlock* b = innermost_block(); b; b = outer_block(b)) {
        int slot = find_slot(*b, name);
        if (slot < 0) continue;
        const VariableSlot& s = b->slots[slot];
        // A claimed slot without a value ends the search here, so it hides an outer variable that
        // has one.
        return s.has_value ? s.value : ERROR_TEXT;
    }
    return ERROR_TEXT;
}

int assign_variable(const VariableRef& ref, std::string_view text) {
    if (ref.kind == VARIABLE_ENVIRONMENT) return write_environment_variable(ref.index, std::string(text));
    if (ref.kind != VARIABLE_USER) return TRUE;
    VariableSlot& s = ref.block->slots[ref.index];
    std::size_t length = text.size() < VALUE_LIMIT ? text.size() : VALUE_LIMIT;
    std::memcpy(s.value, text.data(), length);
    s.value[length] = '\0';
    s.has_value = true;
    return text == ERROR_TEXT ? FALSE : TRUE;
}
