// Paragraph motion, and the paragraph and word commands built on it.
#pragma once

int next_paragraph(int flag, int count);
int previous_paragraph(int flag, int count);
