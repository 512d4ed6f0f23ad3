// LCD panel (480 x 800, RM68180-class controller) over SPI: start-up
// sequence of the fitted panel variant, sleep and wake.
//
// Every transfer is one 2-byte write to "/dev/spidev1.0". On the host that
// device is a plain file of the board which collects the transfers in order,
// a read answers the byte in "/dev/spidev1.0-id" (0 without it), and sleep
// and wake are also written to the trace.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern int g_lcd;            // SPI descriptor, -1 while closed
extern int LCD_KJC_Kind;     // identification byte of a KJC panel

void lcd_spi_enable(void);
void lcd_spi_disable(void);
void init_RM68180_H420_RGB(void);
void LCD_EnterSleep(void);
void LCD_ExitSleep(void);
void SPI_Write_Cmd_DATA(uint16_t reg, uint8_t value);
void __SPI_Write_Cmd(uint16_t reg);
int SPI_Read_Cmd_DATA(uint16_t reg);

#ifdef __cplusplus
}
#endif
